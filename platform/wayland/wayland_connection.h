#pragma once
// The connection to the compositor and the globals the backend binds: the
// compositor, its subsurfaces where offered, shared memory, xdg-shell's
// window manager base (whose pings it answers), xdg-decoration's manager
// where it is offered, viewporter and fractional-scale-v1's manager where
// they are offered, the first seat once there is one, and every output with
// its scale. Every failure of the connection ends the program with one line
// (platform/wayland/wayland_failure.h). Internal to the Wayland backend.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_subcompositor;
struct wl_shm;
struct wl_seat;
struct wl_output;
struct xdg_wm_base;
struct zxdg_decoration_manager_v1;
struct wp_viewporter;
struct wp_fractional_scale_manager_v1;

namespace platform {

class WaylandConnection;

struct WaylandOutput {
  WaylandConnection* connection = nullptr;
  wl_output* output = nullptr;
  std::uint32_t name = 0;  // the global's
  std::int32_t scale = 1;
};

class WaylandConnection {
 public:
  // Connects to the compositor WAYLAND_SOCKET or WAYLAND_DISPLAY names;
  // nothing where none answers. Raises PlatformError(ErrorNotSupported)
  // naming the global that a compositor which answers does not offer.
  static std::unique_ptr<WaylandConnection> Open();
  ~WaylandConnection();
  WaylandConnection(const WaylandConnection&) = delete;
  WaylandConnection& operator=(const WaylandConnection&) = delete;

  wl_display* Display() const { return display_; }
  wl_compositor* Compositor() const { return compositor_; }
  std::uint32_t CompositorVersion() const { return compositorVersion_; }
  // Where a surface is put over another; none where it is not offered.
  wl_subcompositor* Subcompositor() const { return subcompositor_; }
  wl_shm* Shm() const { return shm_; }
  xdg_wm_base* WmBase() const { return wmBase_; }
  // Where the compositor draws the windows' title bars on request; none
  // where it does not offer that.
  zxdg_decoration_manager_v1* DecorationManager() const { return decorations_; }
  // Where a surface's size is set apart from its buffer's, and where the
  // compositor tells a surface's fractional scale; none where not offered.
  wp_viewporter* Viewporter() const { return viewporter_; }
  wp_fractional_scale_manager_v1* FractionalScaleManager() const { return fractionalScale_; }
  // The first seat, bound when the backend asks for it so that its
  // listener is added before its first event; nothing while the compositor
  // offers none (sway makes its seat with the first input device).
  wl_seat* BindSeat();
  // Called when the compositor announces the first seat.
  void OnSeatAnnounced(std::function<void()> announced);
  const std::vector<std::unique_ptr<WaylandOutput>>& Outputs() const { return outputs_; }
  // The output bound as `output`; nothing for one the connection does not know.
  const WaylandOutput* OutputOf(const wl_output* output) const;
  // The largest scale among the outputs; 1 without any.
  std::int32_t LargestOutputScale() const;
  // Called when an output has told all of a change (its scale) and when
  // one goes away.
  void OnOutputsChanged(std::function<void()> changed);

  int FileDescriptor() const;
  // Sends what waits to be sent.
  void Flush();
  // Handles every event already read.
  void DispatchPending();
  // Waits until the compositor has handled everything sent so far and
  // handles what it sent meanwhile.
  void Roundtrip();
  // The read half of a wait (platform/wayland/wayland_backend.cpp): called
  // before the poll, then Finish with whether the descriptor was readable.
  void PrepareRead();
  void FinishRead(bool readable);

  // wl_output.done: tells OnOutputsChanged's callback.
  static void OutputDone(void* data, wl_output* output);

 private:
  explicit WaylandConnection(wl_display* display);
  void BindGlobals();
  [[noreturn]] void Fail() const;

  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void GlobalRemove(void* data, wl_registry* registry, std::uint32_t name);

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  std::uint32_t compositorVersion_ = 0;
  wl_subcompositor* subcompositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  xdg_wm_base* wmBase_ = nullptr;
  zxdg_decoration_manager_v1* decorations_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  wp_fractional_scale_manager_v1* fractionalScale_ = nullptr;
  std::uint32_t seatName_ = 0;  // the global's; 0 while there is none
  std::uint32_t seatVersion_ = 0;
  wl_seat* seat_ = nullptr;
  std::function<void()> seatAnnounced_;
  std::vector<std::unique_ptr<WaylandOutput>> outputs_;
  std::function<void()> outputsChanged_;
};

}  // namespace platform
