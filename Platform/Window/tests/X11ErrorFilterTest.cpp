// A message to a window that is gone, as SDL's wake-up meets it when the X
// server handles its second connection's request after the window went: the
// program goes on. Every other X error still ends it as Xlib's handler does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>

#include "SdlWindowBackend.h"
#include "X11ErrorFilter.h"
#include "X11Windows.h"

namespace {

using Platform::Window::InstallX11ErrorFilter;
using Platform::Window::SdlVideo;
using X11Testing::DisplayPtr;

// A window that one connection made and destroyed; its id stays known.
Window GoneWindow()
{
    const DisplayPtr maker(XOpenDisplay(nullptr));
    if (!maker) ::_exit(20);
    const Window window = XCreateSimpleWindow(maker.get(), DefaultRootWindow(maker.get()), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(maker.get(), window);
    XSync(maker.get(), False);
    return window;
}

// The request is sent over a second connection, and its error (if any) is
// taken there at once.
void SendTo(Window window)
{
    const DisplayPtr other(XOpenDisplay(nullptr));
    if (!other) ::_exit(21);
    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = window;
    wake.xclient.format = 8;
    XSendEvent(other.get(), window, False, NoEventMask, &wake);
    XSync(other.get(), False);
}

void Map(Window window)
{
    const DisplayPtr other(XOpenDisplay(nullptr));
    if (!other) ::_exit(21);
    XMapWindow(other.get(), window);
    XSync(other.get(), False);
}

enum class Before { kNothing, kFilter, kSdlVideo };
enum class Request { kSendEvent, kMapWindow };

// How the program ends after the request: 0 when it went on.
[[noreturn]] void RunAndEnd(Before before, Request request)
{
    std::optional<SdlVideo> video;
    if (before == Before::kFilter) InstallX11ErrorFilter();
    if (before == Before::kSdlVideo) {
        video.emplace();
        if (!video->HasDisplay()) ::_exit(22);
    }
    const Window gone = GoneWindow();
    if (request == Request::kSendEvent) SendTo(gone);
    if (request == Request::kMapWindow) Map(gone);
    // SDL's video going down reports what its own connections received.
    video.reset();
    ::_exit(0);
}

TEST(X11ErrorFilterTest, OnlyAMessageToAGoneWindowIsLetPass)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Row {
        const char* what;
        Before before;
        Request request;
        int exitCode;
        const char* error;  // what Xlib's handler writes, when it ends the program
    };
    const Row rows[] = {
        {"a message, no filter", Before::kNothing, Request::kSendEvent, 1, "BadWindow.*\n.*X_SendEvent"},
        {"a message, filter", Before::kFilter, Request::kSendEvent, 0, ""},
        {"a message, SDL's video up", Before::kSdlVideo, Request::kSendEvent, 0, ""},
        {"another request, filter", Before::kFilter, Request::kMapWindow, 1, "BadWindow.*\n.*X_MapWindow"},
        {"another request, SDL's video up", Before::kSdlVideo, Request::kMapWindow, 1, "BadWindow.*\n.*X_MapWindow"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EXIT(RunAndEnd(row.before, row.request), testing::ExitedWithCode(row.exitCode), row.error);
    }
}

}  // namespace
