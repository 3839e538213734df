// The editor's window under a real window manager: moved, resized, minimised
// and restored from outside the program as a user and the window manager do
// it, its place read from the X server and its pixels from the screen.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "ChildProcesses.h"
#include "Eventually.h"
#include "SavedPlacement.h"
#include "ScreenWaits.h"
#include "TempFolder.h"
#include "TestProcess.h"
#include "X11Driver.h"

namespace {

using namespace std::chrono_literals;
using TestSupport::TestProcess;
using TestSupport::WindowGeometry;
using TestSupport::WindowId;
using TestSupport::X11Driver;

constexpr const char* kTitle = "Tarsel Preset Editor";
// The main control's minimum: every edit panel whole.
constexpr int kMinimumWidth = 1002, kMinimumHeight = 686;
// Help > About, in the window's coordinates: the menu's title, then its row.
constexpr int kHelpMenuX = 84, kMenuY = 13, kAboutRowX = 124, kAboutRowY = 36;
constexpr int kMenuRowsY = 24, kMenuRowHeight = 24;

bool operator==(const WindowGeometry& a, const WindowGeometry& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::string Text(const WindowGeometry& g)
{
    return std::to_string(g.width) + "x" + std::to_string(g.height) + "+" + std::to_string(g.x) + "+" +
           std::to_string(g.y);
}

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// The processes a process started and has not reaped yet, as "pid pid ..."; empty when none.
std::string ChildrenOf(pid_t parent)
{
    std::string children;
    for (const TestSupport::ChildProcess& child : TestSupport::ChildProcesses(parent)) {
        children += std::to_string(child.pid) + " ";
    }
    return children;
}

class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.IsConnected()) << x.Error();
        ASSERT_TRUE(display) << "no X display";
        for (const char* sub : {"/config", "/data", "/runtime", "/documents", "/home"}) {
            std::filesystem::create_directories(folder.Path() + sub);
        }
        std::filesystem::permissions(folder.Path() + "/runtime", std::filesystem::perms::owner_all);
        windowManager = std::make_unique<TestProcess>(std::vector<std::string>{"openbox", "--sm-disable"},
                                                      std::map<std::string, std::string>{{"HOME", folder.Path() + "/home"}});
        ASSERT_TRUE(windowManager->Started()) << windowManager->Error();
        ASSERT_TRUE(Eventually([&] { return WindowManagerRuns(); }))
            << "openbox did not start: " << windowManager->ErrorOutput();
    }

    void TearDown() override
    {
        editor.reset();
        windowManager.reset();
    }

    bool WindowManagerRuns()
    {
        const Atom check = XInternAtom(display.get(), "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        const bool found = XGetWindowProperty(display.get(), DefaultRootWindow(display.get()), check, 0, 1, False,
                                              XA_WINDOW, &type, &format, &count, &left, &data) == Success &&
                           count == 1;
        if (data) XFree(data);
        return found;
    }

    std::map<std::string, std::string> Environment() const
    {
        return {{"XDG_CONFIG_HOME", folder.Path() + "/config"},
                {"XDG_DATA_HOME", folder.Path() + "/data"},
                // The test's own single-instance folders: its editor neither
                // finds nor is found by an editor outside the test.
                {"XDG_RUNTIME_DIR", folder.Path() + "/runtime"},
                {"TMPDIR", folder.Path()},
                {"XDG_CACHE_HOME", folder.Path() + "/cache"},
                {"XDG_DOCUMENTS_DIR", folder.Path() + "/documents"},
                {"TARSEL_SIMULATOR_STATE", folder.Path() + "/keyboard.txt"},
                {"TARSEL_FILE_CHOOSER", FAKE_FILE_CHOOSER_TOOL},
                {"FAKE_CHOOSER_LOG", ChooserLog()},
                // A click right after the focus came is a click, not the focusing one.
                {"SDL_MOUSE_FOCUS_CLICKTHROUGH", "1"},
                {"ASAN_OPTIONS", "detect_leaks=0"}};
    }

    // The chooser cancels (no answer is set), so no message box follows: a
    // box outlives a killed editor as a process of its own.
    std::string ChooserLog() const { return folder.Path() + "/chooser.log"; }

    std::string SettingsPath() const { return SettingsFileUnder(folder.Path() + "/config"); }

    void WriteSavedPlacement(const std::string& record) { ASSERT_TRUE(ReplaceSavedPlacement(SettingsPath(), record)); }

    WindowId StartEditor()
    {
        editor = std::make_unique<TestProcess>(std::vector<std::string>{TARSEL_EDITOR}, Environment());
        EXPECT_TRUE(editor->Started()) << editor->Error();
        const auto window = x.FindWindow(kTitle, kEventuallyTimeout);
        EXPECT_TRUE(window) << "no editor window; stderr: " << editor->ErrorOutput();
        if (!window) return 0;
        WaitForFrame(*window);
        return *window;
    }

    void WaitForFrame(WindowId window) { ::WaitForFrame(x, window); }
    std::vector<uint32_t> Area(WindowId window, int x0, int y0, int width, int height)
    {
        return ScreenArea(x, window, x0, y0, width, height);
    }
    std::vector<uint32_t> DrawnArea(WindowId window, int x0, int y0, int width, int height,
                                    const std::vector<uint32_t>& before = {})
    {
        return DrawnScreenArea(x, window, x0, y0, width, height, before);
    }

    // Opens Help and waits until its row is drawn.
    void OpenHelpMenu(WindowId window)
    {
        const std::vector<uint32_t> closed = DrawnArea(window, kHelpMenuX - 10, kMenuRowsY, 150, kMenuRowHeight);
        ASSERT_TRUE(x.Click(window, kHelpMenuX, kMenuY));
        DrawnArea(window, kHelpMenuX - 10, kMenuRowsY, 150, kMenuRowHeight, closed);
    }

    void CloseEditor(WindowId window)
    {
        ASSERT_TRUE(x.RequestClose(window));
        const auto code = editor->WaitForExit(30s);
        ASSERT_TRUE(code.has_value()) << "still running; stderr: " << editor->ErrorOutput();
    }

    WindowGeometry Geometry(WindowId window)
    {
        return x.Geometry(window).value_or(WindowGeometry{});
    }

    // The window's place once it stands where asked: where `asked` holds.
    template <class Asked>
    WindowGeometry StandsWhere(WindowId window, Asked asked, const std::string& what)
    {
        WindowGeometry now;
        EXPECT_TRUE(Eventually([&] {
            now = Geometry(window);
            return IsShown(window) && asked(now);
        })) << "not "
            << what << ": " << Text(now);
        return now;
    }
    WindowGeometry StandsAt(WindowId window, const WindowGeometry& place)
    {
        return StandsWhere(window, [&](const WindowGeometry& g) { return g == place; }, "at " + Text(place));
    }
    WindowGeometry StandsSized(WindowId window, int width, int height)
    {
        return StandsWhere(
            window, [&](const WindowGeometry& g) { return g.width == width && g.height == height; },
            "sized " + std::to_string(width) + "x" + std::to_string(height));
    }
    // Where a start without a usable saved place opens it: centred on the
    // screen (the window manager's title bar aside).
    WindowGeometry StandsCentred(WindowId window)
    {
        const int width = DisplayWidth(display.get(), 0), height = DisplayHeight(display.get(), 0);
        return StandsWhere(
            window,
            [&](const WindowGeometry& g) {
                return g.width > 0 && std::abs(g.x + g.width / 2 - width / 2) <= 16 &&
                       std::abs(g.y + g.height / 2 - height / 2) <= 32;
            },
            "centred");
    }

    // As a pager or a tool such as xdotool asks: through the window manager.
    void MoveResize(WindowId window, int left, int top, int width, int height)
    {
        XMoveResizeWindow(display.get(), window, left, top, unsigned(width), unsigned(height));
        XSync(display.get(), False);
    }
    void Resize(WindowId window, int width, int height)
    {
        XResizeWindow(display.get(), window, unsigned(width), unsigned(height));
        XSync(display.get(), False);
    }

    bool IsShown(WindowId window)
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(display.get(), window, &attributes) && attributes.map_state == IsViewable;
    }

    WindowId FocusedWindow()
    {
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(display.get(), &focused, &revert);
        return focused;
    }

    // The screen's pixels where the window's client area is.
    std::vector<unsigned long> ScreenPixels(const WindowGeometry& g)
    {
        std::vector<unsigned long> pixels;
        XImage* image = XGetImage(display.get(), DefaultRootWindow(display.get()), g.x, g.y, unsigned(g.width),
                                  unsigned(g.height), AllPlanes, ZPixmap);
        if (!image) return pixels;
        for (int y = 0; y < g.height; y += 4) {
            for (int x = 0; x < g.width; x += 4) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
        }
        XDestroyImage(image);
        return pixels;
    }

    TempFolder folder{"editor-window"};
    X11Driver x;
    std::unique_ptr<Display, DisplayCloser> display{XOpenDisplay(nullptr)};
    std::unique_ptr<TestProcess> windowManager;
    std::unique_ptr<TestProcess> editor;
};

TEST_F(EditorWindowTest, ClosedAtAPlaceAndSizeItOpensThereAgain)
{
    WindowId window = StartEditor();
    ASSERT_NE(window, 0u);
    StandsCentred(window);

    MoveResize(window, 100, 80, 1100, 760);
    const WindowGeometry placed = StandsSized(window, 1100, 760);
    CloseEditor(window);

    window = StartEditor();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(Text(StandsAt(window, placed)), Text(placed));
    CloseEditor(window);
}

TEST_F(EditorWindowTest, ADamagedOrForeignPlacementOpensCentredAtTheDefaultSize)
{
    WindowId window = StartEditor();
    ASSERT_NE(window, 0u);
    const WindowGeometry fresh = StandsCentred(window);
    CloseEditor(window);
    // A frame on a screen that is not there, then a record cut short.
    for (const std::string& record : {PlacementRecord(10000, 10000, 11100, 10760), std::string("2C000000010203")}) {
        SCOPED_TRACE(record);
        WriteSavedPlacement(record);
        window = StartEditor();
        ASSERT_NE(window, 0u);
        EXPECT_EQ(Text(StandsAt(window, fresh)), Text(fresh));
        CloseEditor(window);
    }
}

TEST_F(EditorWindowTest, ASmallPlaceSavedInACornerOpensCentredRatherThanOffScreen)
{
    WindowId window = StartEditor();
    ASSERT_NE(window, 0u);
    const WindowGeometry fresh = StandsCentred(window);
    CloseEditor(window);
    const int width = DisplayWidth(display.get(), 0), height = DisplayHeight(display.get(), 0);
    // Each fits the screen as saved; grown to the minimum it would not.
    const struct {
        int left, top, right, bottom;
    } frames[] = {{width - 1, height - 1, width, height}, {width - 80, height - 24, width - 70, height - 14}};
    for (const auto& f : frames) {
        const std::string record = PlacementRecord(f.left, f.top, f.right, f.bottom);
        SCOPED_TRACE(record);
        WriteSavedPlacement(record);
        window = StartEditor();
        ASSERT_NE(window, 0u);
        const WindowGeometry shown = StandsAt(window, fresh);
        EXPECT_EQ(Text(shown), Text(fresh));
        EXPECT_LE(shown.x + shown.width, width) << Text(shown);
        EXPECT_LE(shown.y + shown.height, height) << Text(shown);
        CloseEditor(window);
    }
}

// The largest settings file the editor reads.
constexpr size_t kSettingsLimit = 1024 * 1024;

TEST_F(EditorWindowTest, ASettingsFileTooLargeToReadIsMovedAsideAndTheNextCloseKeepsThePlace)
{
    const std::string settings = SettingsPath();
    std::filesystem::create_directories(std::filesystem::path(settings).parent_path());
    const std::string tooLarge = "Big = " + std::string(kSettingsLimit - 6, 'x') + "\n";
    TempFolder::WriteText(settings, tooLarge);

    WindowId window = StartEditor();
    ASSERT_NE(window, 0u);
    MoveResize(window, 100, 80, 1100, 760);
    const WindowGeometry placed = StandsSized(window, 1100, 760);
    CloseEditor(window);
    EXPECT_NE(editor->ErrorOutput().find("moved aside to " + settings + ".too-large"), std::string::npos)
        << editor->ErrorOutput();
    EXPECT_EQ(TempFolder::ReadText(settings + ".too-large"), tooLarge);
    ASSERT_TRUE(std::filesystem::exists(settings));
    EXPECT_LT(std::filesystem::file_size(settings), 4096u);

    window = StartEditor();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(Text(StandsAt(window, placed)), Text(placed));
    CloseEditor(window);
}

TEST_F(EditorWindowTest, ASettingsFileJustUnderItsLimitIsNeverSavedPastIt)
{
    const std::string settings = SettingsPath();
    std::filesystem::create_directories(std::filesystem::path(settings).parent_path());
    const std::string nearlyFull = "Big = " + std::string(kSettingsLimit - 8, 'x') + "\n";
    TempFolder::WriteText(settings, nearlyFull);

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        const WindowId window = StartEditor();
        ASSERT_NE(window, 0u);
        MoveResize(window, 100, 80, 1100, 760);
        (void)StandsSized(window, 1100, 760);
        CloseEditor(window);
        // Each start still reads it; the place it cannot hold is not saved.
        const std::string said = editor->ErrorOutput();
        EXPECT_EQ(said.find("cannot read"), std::string::npos) << said;
        EXPECT_NE(said.find(settings + " is not saved"), std::string::npos) << said;
        EXPECT_EQ(TempFolder::ReadText(settings), nearlyFull);
    }
}

TEST_F(EditorWindowTest, AResizeKeepsThePlaceAndTheMinimumHolds)
{
    const WindowId window = StartEditor();
    ASSERT_NE(window, 0u);
    const WindowGeometry before = StandsCentred(window);
    // The right and bottom edges pulled out.
    Resize(window, before.width + 120, before.height + 40);
    WindowGeometry after = StandsSized(window, before.width + 120, before.height + 40);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.width, before.width + 120);
    EXPECT_EQ(after.height, before.height + 40);

    // Dragged far smaller: it stops at the minimum, still in its place.
    Resize(window, 400, 300);
    after = StandsSized(window, kMinimumWidth, kMinimumHeight);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.width, kMinimumWidth);
    EXPECT_EQ(after.height, kMinimumHeight);
    CloseEditor(window);
}

TEST_F(EditorWindowTest, AfterMinimiseAndRestoreTheScreenShowsTheEditorAgain)
{
    const WindowId window = StartEditor();
    ASSERT_NE(window, 0u);
    const WindowGeometry place = StandsCentred(window);
    const std::vector<unsigned long> before = ScreenPixels(place);
    ASSERT_FALSE(before.empty());

    XIconifyWindow(display.get(), window, DefaultScreen(display.get()));
    XSync(display.get(), False);
    ASSERT_TRUE(Eventually([&] { return !IsShown(window) && ScreenPixels(place) != before; })) << "not minimised";
    XMapWindow(display.get(), window);  // as the task bar restores it
    XSync(display.get(), False);
    ASSERT_TRUE(Eventually([&] { return IsShown(window); })) << "not restored";
    StandsAt(window, place);
    std::vector<unsigned long> after;
    const bool same = Eventually([&] {
        after = ScreenPixels(place);
        return after == before;
    });
    size_t differing = 0;
    for (size_t i = 0; i < std::min(before.size(), after.size()); ++i) differing += before[i] != after[i];
    EXPECT_TRUE(same) << differing << " of " << before.size() << " sampled pixels differ after the restore";
    CloseEditor(window);
}

TEST_F(EditorWindowTest, KeysTypedWhileAnotherWindowIsActiveDoNotReachTheEditor)
{
    const WindowId window = StartEditor();
    ASSERT_NE(window, 0u);
    Display* d = display.get();
    const Window other = XCreateSimpleWindow(d, DefaultRootWindow(d), 20, 20, 200, 120, 0, 0, 0xFFFFFF);
    XStoreName(d, other, "Another program");
    XSelectInput(d, other, KeyPressMask);
    XMapWindow(d, other);
    XSync(d, False);
    const auto found = x.FindWindow("Another program", kEventuallyTimeout);
    ASSERT_TRUE(found);
    ASSERT_TRUE(x.Focus(*found));

    // Ctrl+O would open the file chooser in the editor. The other window
    // gets the key: the server gives a key to one window only.
    ASSERT_TRUE(x.PressKey(XK_o, TestSupport::Ctrl));
    XEvent event{};
    EXPECT_TRUE(Eventually([&] { return XCheckTypedWindowEvent(d, other, KeyPress, &event) == True; }))
        << "the other window got no key";
    EXPECT_FALSE(std::filesystem::exists(ChooserLog())) << "the editor took a key typed into another window";

    // The same key with the editor active does reach it, and only this one did.
    ASSERT_TRUE(x.Focus(window));
    ASSERT_TRUE(x.PressKey(XK_o, TestSupport::Ctrl));
    EXPECT_TRUE(Eventually([&] { return std::filesystem::exists(ChooserLog()); }))
        << "the editor heard nothing while active";
    XDestroyWindow(d, other);
    XSync(d, False);
    // Back from the chooser (ended and reaped: the editor's modal run is
    // over), the editor opens its menu again.
    EXPECT_TRUE(Eventually([&] { return ChildrenOf(editor->Pid()).empty(); }))
        << "the chooser did not end: " << ChildrenOf(editor->Pid());
    ASSERT_NO_FATAL_FAILURE(OpenHelpMenu(window));
    const std::string chosen = TempFolder::ReadText(ChooserLog());
    EXPECT_EQ(std::count(chosen.begin(), chosen.end(), '\n'), 1) << chosen;
    ASSERT_TRUE(x.PressKey(XK_Escape));
    CloseEditor(window);
}

constexpr const char* kAboutTitle = "About Tarsel Preset Editor";

TEST_F(EditorWindowTest, AClickOnTheEditorLeavesTheAboutBoxInFrontAndItsKeysStillEndIt)
{
    const WindowId window = StartEditor();
    ASSERT_NE(window, 0u);
    const WindowGeometry editorPlace = StandsCentred(window);
    for (const unsigned long key : {XK_Escape, XK_Return}) {
        SCOPED_TRACE(key == XK_Escape ? "Escape" : "Return");
        ASSERT_NO_FATAL_FAILURE(OpenHelpMenu(window));
        ASSERT_TRUE(x.Click(window, kAboutRowX, kAboutRowY));
        const auto about = x.FindWindow(kAboutTitle, kEventuallyTimeout);
        ASSERT_TRUE(about) << "no About box; titles: " << ::testing::PrintToString(x.TopLevelTitles());
        // The box drawn where it stands, and in front with the focus.
        const WindowGeometry boxPlace = StandsWhere(
            *about, [](const WindowGeometry& g) { return g.width > 0; }, "shown");
        WaitForFrame(*about);
        std::vector<unsigned long> box;
        ASSERT_TRUE(Eventually([&] {
            const std::vector<unsigned long> last = box;
            box = ScreenPixels(Geometry(*about));
            return !box.empty() && box == last && x.IsAbove(*about, window);
        })) << "the box keeps changing";
        ASSERT_EQ(Text(Geometry(*about)), Text(boxPlace));

        // Beside the box, on the editor's left edge: a window manager raises what is clicked.
        const int clickX = 10, clickY = editorPlace.height / 2;
        ASSERT_LT(editorPlace.x + clickX, boxPlace.x) << Text(boxPlace);
        ASSERT_TRUE(x.Click(window, clickX, clickY));
        // The click brings the box forward with the focus.
        EXPECT_TRUE(Eventually([&] { return FocusedWindow() == *about; })) << "the box did not take the focus";
        EXPECT_TRUE(x.IsAbove(*about, window)) << "the editor came over its box";
        EXPECT_TRUE(ScreenPixels(boxPlace) == box) << "the screen no longer shows the box as it was";

        ASSERT_TRUE(x.PressKey(key));
        ASSERT_TRUE(x.WaitUntilGone(kAboutTitle, kEventuallyTimeout)) << "the key did not end the box";
        // The editor takes the keys again (the window manager hands the focus back).
        EXPECT_TRUE(Eventually([&] { return FocusedWindow() == window; }));
    }
    EXPECT_TRUE(editor->IsRunning());
    CloseEditor(window);
}

}  // namespace
