#pragma once
// What the window manager is told about how an SDL window stands to the
// editor's other windows. Each does nothing off X11.
#include <SDL.h>

namespace Platform::Window {

// A dialog of the owner's that the window manager keeps in front of it, as an
// owned window stays above its owner. Before the window is first shown: a
// window manager reads its type when it takes the window on.
void MarkOwned(SDL_Window* window, SDL_Window* owner);
// A modal dialog blocks its owner: the window manager hands the owner's focus
// to it. Shown or not.
void MarkModal(SDL_Window* window, bool modal);

}  // namespace Platform::Window
