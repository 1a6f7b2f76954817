#include "platform/sdl/sdl_video.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/error.h"
#include "platform/sdl/x11_no_display.h"
#include "platform/sdl/x11_visual.h"

namespace platform {

namespace {

void SetHints() {
  // The window class that window managers and task bars group by; a value
  // already in the environment wins.
  setenv("SDL_VIDEO_X11_WMCLASS", "kibra", 0);
  // The pointer is read from X11, so X11 is the driver unless the
  // environment names another (XWayland provides it on Wayland desktops).
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // Frames go to the window surface as they are: pixel-exact, and without
  // the OpenGL renderer that the default builds behind it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Under a window manager the click that activates the window counts too.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
}

// SDL counts the starts of each subsystem: the last user of the video
// subsystem in the process shuts SDL down as a whole.
void ShutDown() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

}  // namespace

SdlVideo::Subsystem::Subsystem() {
  SetHints();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const std::string reason = SDL_GetError();
    ShutDown();
    const char* named = std::getenv("SDL_VIDEODRIVER");
    if (named != nullptr && *named != '\0' && std::string_view(named) != "x11") {
      throw PlatformError(ErrorNotSupported, std::string("SDL could not start the video driver '") +
                                                 named + "' that SDL_VIDEODRIVER names (" + reason +
                                                 "); kibra needs X11. Unset SDL_VIDEODRIVER");
    }
    throw PlatformError(ErrorNotSupported, WhyNoX11Display(reason));
  }
}

SdlVideo::Subsystem::~Subsystem() { ShutDown(); }

SdlVideo::SdlVideo(bool allowHeadless) {
  const char* driver = SDL_GetCurrentVideoDriver();
  driver_ = driver != nullptr ? driver : "";
  headless_ = driver_ == "dummy" || driver_ == "offscreen";
  if (headless_ && !allowHeadless) {
    throw PlatformError(ErrorNotSupported,
                        "SDL chose its '" + driver_ +
                            "' video driver, which shows nothing; kibra needs an X11 display. "
                            "Unset SDL_VIDEODRIVER, or set DISPLAY to a running X server");
  }
  if (!headless_ && driver_ != "x11") {
    throw PlatformError(
        ErrorNotSupported,
        "SDL chose its '" + driver_ +
            "' video driver, which cannot report the pointer; kibra needs "
            "X11 (XWayland on a Wayland desktop). Unset SDL_VIDEODRIVER or set it to x11");
  }
  if (!headless_) ChooseWindowVisual();
}

SdlVideo::~SdlVideo() = default;

}  // namespace platform
