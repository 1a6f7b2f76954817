#pragma once
// SDL's video subsystem for as long as this object lives: set up with the
// hints the backend relies on, and refused when it would show nothing.
// Shared by the backend and its window, so SDL shuts down only after both
// are gone. Internal to the SDL backend.

#include <string>

#include "platform/sdl/x11_lost_display.h"

namespace platform {

class SdlWindow;

class SdlVideo {
 public:
  // Raises PlatformError(ErrorNotSupported) when SDL cannot open an X11
  // display, or picks a driver that cannot show a window (dummy, offscreen)
  // unless allowHeadless, or one that cannot report the pointer (anything
  // but X11).
  explicit SdlVideo(bool allowHeadless);
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
  ~SdlVideo();

  const std::string& Driver() const { return driver_; }
  // True on a driver that shows nothing.
  bool Headless() const { return headless_; }

  // The main window while it exists; the window sets and clears it.
  SdlWindow* mainWindow = nullptr;
  // The application title as UTF-8: the name shown for the program's
  // window in a task bar.
  std::string applicationTitle;

 private:
  // First in, last out: a broken X connection ends the process cleanly
  // from SDL's start to well after its shutdown.
  LostDisplayGuard lostDisplay_;
  // SDL_Init in its constructor and SDL_Quit in its destructor, so that a
  // refusal in SdlVideo's constructor still shuts SDL down.
  struct Subsystem {
    Subsystem();
    ~Subsystem();
  };
  Subsystem subsystem_;
  std::string driver_;
  bool headless_ = false;
};

}  // namespace platform
