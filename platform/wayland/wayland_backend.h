#pragma once
// The backend that shows a real window on a Wayland compositor, natively,
// over libwayland-client and xdg-shell, on one connection that it alone
// reads. Nothing here names a Wayland type:
//
//   std::unique_ptr<platform::Backend> backend = platform::OpenWaylandBackend(requested);
//
// How it meets the seam: the one loop (platform/core/loop_queue.h) waits
// with one poll on the connection and the stop signals until the next tick
// or key repeat is due, after handing out every event already read; ticks
// keep to a fixed grid of the interval from the program's own timer (not
// frame callbacks, which stop while the window is hidden), at most one
// waiting per timer, and at most one repaint waits; the window's
// first configure is its first repaint, and the compositor keeps what was
// shown after that; characters come from key presses through xkbcommon,
// the repeats made here (platform/wayland/wayland_keyboard.h); SIGTERM and
// SIGINT are the window's close; titles are converted from CP932 to UTF-8;
// the scale is the largest among the outputs' when the window is made,
// unless the user asked for one, and the surface's buffer scale is that
// output scale, so the window is S times its size in the screen's pixels; the
// error box is a dialog of the window, modal (platform/wayland/wayland_error_box.h),
// and written to standard error where no font can be found to draw it. A protocol error or a lost connection ends the program with one
// line (platform/wayland/wayland_failure.h).

#include <cstdint>
#include <memory>

#include "platform/core/backend.h"

namespace platform {

class WaylandBackend final : public Backend {
 public:
  struct State;
  explicit WaylandBackend(std::unique_ptr<State> state);
  ~WaylandBackend() override;
  WaylandBackend(const WaylandBackend&) = delete;
  WaylandBackend& operator=(const WaylandBackend&) = delete;

  void SetApplicationTitle(std::string_view title) override;
  std::unique_ptr<NativeWindow> CreateMainWindow(const WindowDescription& description) override;
  int StartTimer(int intervalMs) override;
  void StopTimer(int id) override;
  Event WaitEvent() override;
  std::optional<Event> PollEvent() override;
  // The pointer over the window as the screen's logical pixel it lies in,
  // taking the window's outer corner to be where the program put it; the
  // window's outer corner itself while the pointer is elsewhere, where it
  // paints no cell.
  Point CursorPos() override;
  SystemTime Now() override;
  Colour SysColor(int index) override;
  void ShowErrorBox(std::string_view title, std::string_view text) override;

 private:
  std::unique_ptr<State> state_;
};

// The backend on the compositor that WAYLAND_SOCKET or WAYLAND_DISPLAY
// names, its window at the scale `requested` where the user asked for one;
// nothing where no compositor answers. Raises PlatformError when one
// answers but offers less than the backend needs, naming what it lacks.
std::unique_ptr<Backend> OpenWaylandBackend(ScaleRequest requested);

}  // namespace platform
