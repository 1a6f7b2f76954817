#include "platform/sdl/x11_window_of.h"

#include <SDL_syswm.h>

namespace platform {

std::optional<X11WindowOf> FindX11Window(SDL_Window* window) {
  if (window == nullptr) return std::nullopt;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  return X11WindowOf{info.info.x11.display, info.info.x11.window};
}

}  // namespace platform
