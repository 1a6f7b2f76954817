#include "platform/sdl/x11_pointer.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <string>

#include "platform/core/error.h"

namespace platform {

Point QueryX11Pointer(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) {
    throw PlatformError(
        ErrorNotSupported,
        std::string("The pointer cannot be read on this display: ") + SDL_GetError());
  }
  if (info.subsystem != SDL_SYSWM_X11) {
    throw PlatformError(ErrorNotSupported, "The pointer can only be read on an X11 display");
  }
  ::Window root = 0;
  ::Window child = 0;
  int rootX = 0;
  int rootY = 0;
  int windowX = 0;
  int windowY = 0;
  unsigned int buttons = 0;
  if (!XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY,
                     &windowX, &windowY, &buttons)) {
    throw PlatformError(ErrorAccessDenied, "The pointer is on another screen");
  }
  return Point{rootX, rootY};
}

}  // namespace platform
