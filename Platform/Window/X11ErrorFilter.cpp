#include "X11ErrorFilter.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <mutex>

namespace Platform::Window {
namespace {

// Set once, as the filter goes in, before SDL opens its connections; read
// by whichever thread Xlib reports an error on.
XErrorHandler gPrevious = nullptr;

int FilterError(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return gPrevious(display, error);
}

}  // namespace

void InstallX11ErrorFilter()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Xlib answers with its own default handler when none was set.
        gPrevious = XSetErrorHandler(&FilterError);
    });
}

}  // namespace Platform::Window
