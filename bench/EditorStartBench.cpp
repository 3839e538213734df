// A timed run of the whole editor against the simulated keyboard: from
// starting the program to its first frame on screen, beside a GTK3 window of
// the same eight panels of five label and spin-button rows (goal: at most
// 1.0 times its time; the processor time each takes until then is reported
// too) and a bare SDL program that only fills its window
// (reported); its resident memory once started (goal: under 40 MB); and the
// processor time it takes while idle over 10 s (goal: under 0.5% of a core);
// and the time from a click on a value's step button to the simulated
// keyboard holding the new value (goal: median under 5 ms).
// The three programs start in turn, in one environment: no session bus, and
// GTK's accessibility bridge off, so GTK does not spend its start on a failed
// connection. Needs a display: make bench runs it under a private Xvfb.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string WindowTitle(Display* display, Window window)
{
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
    }
    if (data) XFree(data);
    return title;
}

std::optional<Window> FindWindow(Display* display, const std::string& title)
{
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::optional<Window> found;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        if (WindowTitle(display, children[i]) == title) found = children[i];
    }
    if (children) XFree(children);
    return found;
}

// The window shows something other than black at its centre.
bool HasFrame(Display* display, Window window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
    XImage* image = XGetImage(display, window, attributes.width / 2, attributes.height / 2, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return (pixel & 0xFFFFFF) != 0;
}

// Processor time of the whole process so far (every thread, ended ones too),
// in milliseconds.
double CpuMilliseconds(pid_t pid)
{
    clockid_t clock{};
    timespec time{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &time) != 0) return -1;
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

struct Run {
    pid_t pid = -1;
    double firstFrameMs = -1;
    double cpuMs = -1;
    double pageFaults = -1;
};

// The fields of /proc/<pid>/stat after the program's name, the state (field
// 3) first; empty when the process is gone.
std::vector<std::string> StatFields(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')');
    std::vector<std::string> fields;
    if (end == std::string::npos) return fields;
    std::istringstream in(text.substr(end + 2));
    for (std::string field; in >> field;) fields.push_back(field);
    return fields;
}

// Field `number` of /proc/<pid>/stat, counting from 1 as proc(5) does; 0 when absent.
double StatField(const std::vector<std::string>& fields, size_t number)
{
    return number >= 3 && number - 3 < fields.size() ? std::stod(fields[number - 3]) : 0;
}

// Minor and major page faults of the process so far: on a virtual machine
// each fresh page can cost microseconds, so they are shown beside the time.
double PageFaults(pid_t pid)
{
    const std::vector<std::string> fields = StatFields(pid);
    return fields.empty() ? -1 : StatField(fields, 10) + StatField(fields, 12);
}

Run Start(Display* display, const std::string& program, const std::string& title, const std::string& home,
          const std::string& keyboardState = {})
{
    for (const char* sub : {"/config", "/data", "/runtime"}) std::filesystem::create_directories(home + sub);
    std::filesystem::permissions(home + "/runtime", std::filesystem::perms::owner_all);
    const auto start = Clock::now();
    Run run;
    run.pid = fork();
    if (run.pid == 0) {
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        // Single-instance folders of its own: an editor the user has open is not found.
        setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
        setenv("TMPDIR", home.c_str(), 1);
        setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
        if (!keyboardState.empty()) setenv("TARSEL_SIMULATOR_STATE", keyboardState.c_str(), 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    while (Clock::now() - start < 60s) {
        if (const auto window = FindWindow(display, title); window && HasFrame(display, *window)) {
            run.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            run.cpuMs = CpuMilliseconds(run.pid);
            run.pageFaults = PageFaults(run.pid);
            break;
        }
        std::this_thread::sleep_for(2ms);
    }
    return run;
}

void Stop(Run& run)
{
    if (run.pid <= 0) return;
    kill(run.pid, SIGTERM);
    for (int i = 0; i < 200 && waitpid(run.pid, nullptr, WNOHANG) == 0; ++i) std::this_thread::sleep_for(10ms);
    kill(run.pid, SIGKILL);
    waitpid(run.pid, nullptr, 0);
    run.pid = -1;
}

long ResidentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// User plus system time in seconds.
double CpuSeconds(pid_t pid)
{
    const std::vector<std::string> fields = StatFields(pid);
    return (StatField(fields, 14) + StatField(fields, 15)) / double(sysconf(_SC_CLK_TCK));
}

double Percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[std::min(values.size() - 1, static_cast<size_t>(share * values.size()))];
}

double Median(std::vector<double> values)
{
    return Percentile(std::move(values), 0.5);
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A negative figure is one the run could not take (a window never shown, a
// process gone).
const char* Verdict(double figure, bool reached)
{
    return figure < 0 ? "not measured" : reached ? "reached" : "not reached";
}

// Clicks the fader's CC step buttons (up, then down, in turn) and waits for
// the simulated keyboard's state file to change: milliseconds per click.
std::vector<double> ClickToKeyboard(Display* display, Window window, const std::string& statePath, int clicks)
{
    // The buttons' places in the shipped skin, in window coordinates.
    constexpr int kX = 629, kUpY = 340, kDownY = 350;
    std::vector<double> latencies;
    for (int i = 0; i < clicks; ++i) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), kX, i % 2 ? kDownY : kUpY, &rootX, &rootY,
                              &child);
        XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
        XSync(display, False);
        std::this_thread::sleep_for(30ms);
        const std::string before = ReadAll(statePath);
        const auto start = Clock::now();
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
        while (ReadAll(statePath) == before && Clock::now() - start < 2s) std::this_thread::sleep_for(200us);
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_for(50ms);
    }
    return latencies;
}

}  // namespace

int main(int, char** argv)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bench_editor_start: no display\n");
        return 1;
    }
    const std::string folder = std::filesystem::path(argv[0]).parent_path().string();
    const std::string home =
        std::filesystem::temp_directory_path().string() + "/editor-start-bench-" + std::to_string(getpid());
    double loadBefore[3] = {};
    getloadavg(loadBefore, 3);
    constexpr int kRuns = 5;
    struct Program {
        std::string path, title, home;
        std::vector<double> firstFrameMs, cpuMs, pageFaults;
    };
    Program bare{folder + "/BareSdlWindow", "Bare SDL window", home + "/bare", {}, {}, {}};
    Program gtk{folder + "/Gtk3ReferenceWindow", "GTK3 reference window", home + "/gtk", {}, {}, {}};
    Program editor{folder + "/tarsel-editor", "Tarsel Preset Editor", home + "/editor", {}, {}, {}};
    for (int i = 0; i < kRuns; ++i) {
        for (Program* program : {&bare, &gtk, &editor}) {
            Run run = Start(display, program->path, program->title, program->home);
            program->firstFrameMs.push_back(run.firstFrameMs);
            program->cpuMs.push_back(run.cpuMs);
            program->pageFaults.push_back(run.pageFaults);
            Stop(run);
        }
    }
    const std::string statePath = home + "/keyboard.txt";
    Run idle = Start(display, folder + "/tarsel-editor", "Tarsel Preset Editor", home + "/editor", statePath);
    std::this_thread::sleep_for(3s);
    const long rssKb = ResidentKilobytes(idle.pid);
    const double cpuBefore = CpuSeconds(idle.pid);
    std::this_thread::sleep_for(10s);
    const double cpuPercent = (CpuSeconds(idle.pid) - cpuBefore) / 10.0 * 100.0;
    std::vector<double> clicks;
    if (const auto window = FindWindow(display, "Tarsel Preset Editor")) {
        clicks = ClickToKeyboard(display, *window, statePath, 60);
    }
    Stop(idle);
    std::filesystem::remove_all(home);
    XCloseDisplay(display);

    double loadAfter[3] = {};
    getloadavg(loadAfter, 3);
    std::printf("load average (1 min) %.1f before, %.1f after\n", loadBefore[0], loadAfter[0]);
    for (const Program* program : {&bare, &gtk, &editor}) {
        std::printf("first frame, %-21s (median of %d): %8.1f ms, %6.1f ms of processor time, %6.0f page faults\n",
                    program->title.c_str(), kRuns, Median(program->firstFrameMs), Median(program->cpuMs),
                    Median(program->pageFaults));
    }
    const double editorMs = Median(editor.firstFrameMs), gtkMs = Median(gtk.firstFrameMs);
    const double ratio = editorMs < 0 || gtkMs <= 0 ? -1 : editorMs / gtkMs;
    std::printf(
        "first frame, editor beside the GTK3 window: %.2fx (goal: at most 1.0x, %s), %.2fx its processor time; "
        "%.2fx the bare SDL window\n",
        ratio, Verdict(ratio, ratio <= 1.0), Median(editor.cpuMs) / Median(gtk.cpuMs),
        editorMs / Median(bare.firstFrameMs));
    const double rssMb = rssKb < 0 ? -1 : rssKb / 1024.0;
    std::printf("resident memory after start:                %8.1f MB (goal: under 40 MB, %s)\n", rssMb,
                Verdict(rssMb, rssMb < 40));
    std::printf("idle processor time over 10 s:              %8.2f %% of a core (goal: under 0.5%%, %s)\n", cpuPercent,
                Verdict(cpuPercent, cpuPercent < 0.5));
    const double clickMs = Median(clicks);
    std::printf(
        "click to the keyboard holding the value:    median %.2f ms, 99th percentile %.2f ms "
        "(goal: median under 5 ms, %s)\n",
        clickMs, Percentile(clicks, 0.99), Verdict(clickMs, clickMs < 5));
    return Median(editor.firstFrameMs) < 0 ? 1 : 0;
}
