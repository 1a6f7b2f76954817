#include "platform/sdl/x11_no_display.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace platform {

std::string WhyNoX11Display(const std::string& sdlReason) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    return "DISPLAY is not set, so there is no X display to show the window on; run kibra in a "
           "desktop session, or set DISPLAY to a running X server";
  }
  const std::string named = std::string("\"") + display + "\"";
  // Asked again here, since SDL's reason does not tell a display that is
  // not there from one that is there and unusable.
  if (Display* connection = XOpenDisplay(display)) {
    XCloseDisplay(connection);
    return "SDL could not use the X display " + named + " (" + sdlReason + ")";
  }
  return "cannot open the X display " + named +
         " (nothing answers there, or it refused the connection); set DISPLAY to a running X "
         "server";
}

}  // namespace platform
