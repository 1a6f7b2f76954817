#pragma once
// The backend that shows a real window through SDL2 on an X11 display
// (XWayland on a Wayland desktop). Nothing here names an SDL type, so the
// program constructs it without seeing SDL:
//
//   platform::Application().Initialize(std::make_unique<platform::SdlBackend>());
//
// Its constructor raises PlatformError(ErrorNotSupported) whose Text() says
// what is wrong and what to do when there is no usable display, so that the
// program can print it and exit with a non-zero status rather than run
// unseen.
//
// How it meets the seam: frames are copied into a 32-bit B, G, R, X picture
// of the client area, put from memory shared with the X server where it
// can be, else presented through the window surface; ticks keep to a fixed
// grid of the interval, at most one waiting per timer, and are posted by
// the message loop itself, which waits for events no longer than the next
// due time (on X11 on the connection itself); repaints are exposures of the
// window; characters come from text input (auto-repeat included) and from
// Enter, Backspace, Tab and Escape; titles are converted from CP932 to
// UTF-8 and written into both title properties; the pointer is read from
// the X server, two readings in one round trip; error boxes are
// drawn with Xlib (platform/sdl/x11_error_box.h), or lines on
// standard error where none can be shown.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/backend.h"

namespace platform {

struct SdlBackendOptions {
  // Accept SDL's "dummy" and "offscreen" video drivers, which show nothing:
  // for tests without a display (SDL_VIDEODRIVER=dummy). Error boxes then go
  // to standard error, and the pointer cannot be read.
  bool AllowHeadless = false;
};

class SdlBackend final : public Backend {
 public:
  explicit SdlBackend(SdlBackendOptions options = {});
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // The SDL video driver in use: "x11", or "dummy" or "offscreen" when
  // allowed.
  const std::string& VideoDriver() const;

  void SetApplicationTitle(std::string_view title) override;
  // The window keeps SDL running while it lives, so it may outlive the
  // backend.
  std::unique_ptr<NativeWindow> CreateMainWindow(const WindowDescription& description) override;
  int StartTimer(int intervalMs) override;
  void StopTimer(int id) override;
  Event WaitEvent() override;
  std::optional<Event> PollEvent() override;
  Point CursorPos() override;
  SystemTime Now() override;
  Colour SysColor(int index) override;
  void ShowErrorBox(std::string_view title, std::string_view text) override;

 private:
  // The backend's probes (platform/sdl/testing) read its state.
  friend struct SdlBackendProbe;
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
