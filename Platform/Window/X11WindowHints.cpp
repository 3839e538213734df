#include "X11WindowHints.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace Platform::Window {
namespace {

struct X11Window {
    Display* display = nullptr;
    ::Window id = 0;
};

X11Window X11WindowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    return {info.info.x11.display, info.info.x11.window};
}

Atom AtomNamed(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}

std::vector<Atom> ReadAtoms(const X11Window& window, Atom property)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    std::vector<Atom> atoms;
    if (XGetWindowProperty(window.display, window.id, property, 0, 64, False, XA_ATOM, &type, &format, &count, &left,
                           &data) == Success &&
        type == XA_ATOM && format == 32) {
        const auto* values = reinterpret_cast<const Atom*>(data);
        atoms.assign(values, values + count);
    }
    if (data) XFree(data);
    return atoms;
}

void WriteAtoms(const X11Window& window, Atom property, const std::vector<Atom>& atoms)
{
    XChangeProperty(window.display, window.id, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

}  // namespace

void MarkOwned(SDL_Window* window, SDL_Window* owner)
{
    const X11Window self = X11WindowOf(window), parent = X11WindowOf(owner);
    if (!self.display || !parent.display) return;
    XSetTransientForHint(self.display, self.id, parent.id);
    WriteAtoms(self, AtomNamed(self.display, "_NET_WM_WINDOW_TYPE"),
               {AtomNamed(self.display, "_NET_WM_WINDOW_TYPE_DIALOG")});
    XFlush(self.display);
}

void MarkModal(SDL_Window* window, bool modal)
{
    const X11Window self = X11WindowOf(window);
    if (!self.display) return;
    const Atom state = AtomNamed(self.display, "_NET_WM_STATE");
    const Atom modalState = AtomNamed(self.display, "_NET_WM_STATE_MODAL");
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) {
        // A shown window's state belongs to the window manager: it is asked.
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = self.id;
        request.xclient.message_type = state;
        request.xclient.format = 32;
        request.xclient.data.l[0] = modal ? 1 : 0;  // add or remove
        request.xclient.data.l[1] = static_cast<long>(modalState);
        request.xclient.data.l[3] = 1;  // asked by an application
        XSendEvent(self.display, DefaultRootWindow(self.display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &request);
    } else {
        std::vector<Atom> atoms = ReadAtoms(self, state);
        std::erase(atoms, modalState);
        if (modal) atoms.push_back(modalState);
        WriteAtoms(self, state, atoms);
    }
    XFlush(self.display);
}

}  // namespace Platform::Window
