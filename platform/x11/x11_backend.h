#pragma once
// The backend that shows a real window on an X11 display (XWayland on a
// Wayland desktop), over xcb, on one connection that it alone reads.
// Nothing here names an X type, so the program constructs it without
// seeing X:
//
//   platform::Application().Initialize(std::make_unique<platform::X11Backend>(request));
//
// Its constructor raises PlatformError(ErrorNotSupported) whose Text() says
// what is wrong and what to do when there is no usable display, so that the
// program can print it and exit with a non-zero status rather than run
// unseen.
//
// How it meets the seam: one loop (platform/x11/x11_event_loop.h) waits
// with one poll on the connection and the stop signals until the next tick
// is due, after handing out every event xcb has already read; ticks keep to
// a fixed grid of the interval, at most one waiting per timer; repaints are
// exposures of the window, at most one waiting;
// characters come from key presses through the keyboard mapping
// (auto-repeat included); SIGTERM and SIGINT are the window's close; the
// pointer and the window's place are read in one round trip; titles are
// converted from CP932 to UTF-8 and written into both title properties;
// the frame is put from the bitmap's lent shared memory where it can be
// (platform/x11/x11_window.h); the window takes a whole-number scale at
// its creation (platform/x11/x11_window_scale.h) and is shown that many
// times larger, while everything the program passes and reads stays in
// its logical pixels; error boxes are drawn by the backend
// (platform/x11/x11_error_box.h), or written to standard error where no
// font can be opened. An error of the server or a lost connection ends the
// program with one line (platform/x11/x11_failure.h).

#include <cstdint>
#include <memory>

#include "platform/core/backend.h"

namespace platform {

class X11Backend final : public Backend {
 public:
  // Its windows take `requested` where the user asked for a scale, else the
  // one the desktop sets (platform/x11/x11_window_scale.h).
  explicit X11Backend(ScaleRequest requested = std::nullopt);
  ~X11Backend() override;
  X11Backend(const X11Backend&) = delete;
  X11Backend& operator=(const X11Backend&) = delete;

  void SetApplicationTitle(std::string_view title) override;
  std::unique_ptr<NativeWindow> CreateMainWindow(const WindowDescription& description) override;
  int StartTimer(int intervalMs) override;
  void StopTimer(int id) override;
  Event WaitEvent() override;
  std::optional<Event> PollEvent() override;
  Point CursorPos() override;
  SystemTime Now() override;
  Colour SysColor(int index) override;
  void ShowErrorBox(std::string_view title, std::string_view text) override;
  // Shared memory the window puts from, where the server shares memory,
  // the window takes the picture's bytes as they are and is shown at
  // scale 1.
  std::unique_ptr<PixelStorage> LendPixels(std::int32_t width, std::int32_t height) override;

 private:
  // The backend's probes (platform/x11/testing) read its state.
  friend struct X11BackendProbe;
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
