#include "platform/sdl/testing/sdl_probe.h"

#include <SDL.h>

#include <algorithm>

#include "platform/sdl/sdl_backend_state.h"

namespace platform {

struct SdlBackendProbe {
  static const SdlBackend::State& StateOf(const SdlBackend& backend) { return *backend.state_; }
};

namespace sdl_test {

std::vector<std::uint8_t> CaptureClient(const SdlBackend& backend) {
  const SdlWindow& window = SdlBackendProbe::StateOf(backend).MainWindow();
  if (const X11SharedPicture* shared = window.SharedPicture()) {
    const std::size_t bytes = std::size_t{4} * static_cast<std::size_t>(shared->Width()) *
                              static_cast<std::size_t>(shared->Height());
    std::vector<std::uint8_t> pixels(shared->Shown(), shared->Shown() + bytes);
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;
    return pixels;
  }
  SDL_Surface* shown = check(SDL_GetWindowSurface(window.Get()), "SDL_GetWindowSurface");
  const int width = std::min(shown->w, window.ClientWidth());
  const int height = std::min(shown->h, window.ClientHeight());
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(height) * 4);
  check(SDL_ConvertPixels(width, height, shown->format->format, shown->pixels, shown->pitch,
                          SDL_PIXELFORMAT_XRGB8888, pixels.data(), width * 4),
        "SDL_ConvertPixels");
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;
  return pixels;
}

int WaitingTicks(const SdlBackend& backend) {
  return SdlBackendProbe::StateOf(backend).ticks.Waiting(TickClock::now());
}

bool X11ConnectionWakes(const SdlBackend& backend, std::chrono::milliseconds timeout) {
  const SdlWindow& window = SdlBackendProbe::StateOf(backend).MainWindow();
  return WaitForX11(window.Get(), static_cast<int>(timeout.count())).value_or(false);
}

}  // namespace sdl_test
}  // namespace platform
