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

// An event watch for as long as this object lives.
class SdlEventWatch {
 public:
  SdlEventWatch() = default;
  SdlEventWatch(SDL_EventFilter watch, void* userdata) : watch_(watch), userdata_(userdata) {
    SDL_AddEventWatch(watch_, userdata_);
  }
  ~SdlEventWatch() {
    if (watch_ != nullptr) SDL_DelEventWatch(watch_, userdata_);
  }
  SdlEventWatch(const SdlEventWatch&) = delete;
  SdlEventWatch& operator=(const SdlEventWatch&) = delete;

 private:
  SDL_EventFilter watch_ = nullptr;
  void* userdata_ = nullptr;
};

}  // namespace platform
