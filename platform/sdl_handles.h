#pragma once
// Owners of SDL handles: each is freed by its own SDL function when the
// owner goes. Internal to the SDL backend.

#include <SDL.h>

#include <memory>

namespace platform {

struct SdlWindowDestroy {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
using SdlWindowHandle = std::unique_ptr<SDL_Window, SdlWindowDestroy>;

struct SdlSurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SdlSurfaceHandle = std::unique_ptr<SDL_Surface, SdlSurfaceFree>;

}  // namespace platform
