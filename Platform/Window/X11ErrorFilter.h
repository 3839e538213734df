#pragma once
// SDL wakes a loop that waits for events by sending a message to one of the
// program's windows over a second X connection. The X server may handle
// that request after the main connection destroyed the window, and the
// BadWindow error that comes back would end the program through Xlib's
// default handler: when SDL's video goes down, or at the next wake-up. A
// message to a window that is gone has no one to reach, so that error is
// dropped; every other error goes on to the handler that was there before.
namespace Platform::Window {

// Process-wide; later calls change nothing. Call it before SDL's video
// starts: SDL then passes errors on to it and puts it back when it quits.
void InstallX11ErrorFilter();

}  // namespace Platform::Window
