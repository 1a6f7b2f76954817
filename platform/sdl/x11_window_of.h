#pragma once
// The X11 side of an SDL window: SDL's own display connection and the X
// window id, for the calls SDL has no function for. Internal to the SDL
// backend; the X11 headers define macros (None, Bool, Status) that clash
// with ordinary names, so only the files that talk Xlib include this.

#include <SDL.h>
#include <X11/Xlib.h>

#include <optional>

namespace platform {

struct X11WindowOf {
  Display* display = nullptr;
  ::Window window = 0;
};

// Nothing when the window is not on X11 (SDL's dummy driver, say).
std::optional<X11WindowOf> FindX11Window(SDL_Window* window);

}  // namespace platform
