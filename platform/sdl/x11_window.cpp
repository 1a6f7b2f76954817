#include "platform/sdl/x11_window.h"

#include <SDL_syswm.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <xcb/xcb.h>

namespace platform {

namespace {

std::optional<SDL_SysWMinfo> X11InfoOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  return info;
}

}  // namespace

std::unique_ptr<X11Window> X11Window::Of(SDL_Window* window, std::int32_t clientWidth,
                                         std::int32_t clientHeight) {
  const std::optional<SDL_SysWMinfo> info = X11InfoOf(window);
  if (!info) return nullptr;
  return std::unique_ptr<X11Window>(
      new X11Window(info->info.x11.display, info->info.x11.window, clientWidth, clientHeight));
}

X11Window::X11Window(_XDisplay* display, unsigned long window, std::int32_t clientWidth,
                     std::int32_t clientHeight)
    : pointer_(display, window),
      names_(display),
      window_(window),
      selected_(names_.SelectedOn(window)),
      picture_(X11SharedPicture::Create(display, window, clientWidth, clientHeight)) {}

std::optional<bool> WaitForX11(SDL_Window* window, int timeoutMs) {
  const std::optional<SDL_SysWMinfo> info = X11InfoOf(window);
  if (!info) return std::nullopt;
  Display* display = info->info.x11.display;
  if (XEventsQueued(display, QueuedAlready) > 0) return true;
  // Xlib's own flush also reads the connection once; xcb's only writes,
  // Xlib's buffered requests included.
  xcb_flush(XGetXCBConnection(display));
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  return poll(&connection, 1, timeoutMs) != 0;
}

}  // namespace platform
