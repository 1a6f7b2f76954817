#include "platform/wayland/wayland_connection.h"

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>

#include "platform/core/error.h"
#include "platform/wayland/wayland_failure.h"
#include "platform/wayland/fractional-scale-client.h"
#include "platform/wayland/viewporter-client.h"
#include "platform/wayland/xdg-decoration-client.h"
#include "platform/wayland/xdg-shell-client.h"

namespace platform {

namespace {

// The versions asked for: set_buffer_scale and damage_buffer (4) on the
// compositor; repeat_info (4) on the seat's keyboard; an output's scale (2).
constexpr std::uint32_t CompositorVersionWanted = 4;
constexpr std::uint32_t SeatVersionWanted = 5;
constexpr std::uint32_t OutputVersionWanted = 2;

void Ping(void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener WmBaseListener{.ping = Ping};

void OutputGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    std::int32_t, const char*, const char*, std::int32_t) {}
void OutputMode(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {}
void OutputScale(void* data, wl_output*, std::int32_t factor) {
  static_cast<WaylandOutput*>(data)->scale = std::max(factor, 1);
}
}  // namespace

void WaylandConnection::OutputDone(void* data, wl_output*) {
  WaylandConnection& self = *static_cast<WaylandOutput*>(data)->connection;
  if (self.outputsChanged_) self.outputsChanged_();
}

namespace {

const wl_output_listener OutputListener{.geometry = OutputGeometry,
                                        .mode = OutputMode,
                                        .done = WaylandConnection::OutputDone,
                                        .scale = OutputScale,
                                        .name = nullptr,  // version 4: not asked for
                                        .description = nullptr};

template <typename T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface,
        std::uint32_t offered, std::uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

}  // namespace

std::unique_ptr<WaylandConnection> WaylandConnection::Open() {
  // libwayland's own messages (a missing XDG_RUNTIME_DIR, a protocol
  // error) would come beside the one line the program says itself.
  wl_log_set_handler_client([](const char*, va_list) {});
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return nullptr;
  std::unique_ptr<WaylandConnection> connection(new WaylandConnection(display));
  connection->BindGlobals();
  return connection;
}

WaylandConnection::WaylandConnection(wl_display* display) : display_(display) {}

WaylandConnection::~WaylandConnection() {
  for (const auto& output : outputs_) wl_output_destroy(output->output);
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  if (fractionalScale_ != nullptr) wp_fractional_scale_manager_v1_destroy(fractionalScale_);
  if (viewporter_ != nullptr) wp_viewporter_destroy(viewporter_);
  if (decorations_ != nullptr) zxdg_decoration_manager_v1_destroy(decorations_);
  if (wmBase_ != nullptr) xdg_wm_base_destroy(wmBase_);
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (subcompositor_ != nullptr) wl_subcompositor_destroy(subcompositor_);
  if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

void WaylandConnection::BindGlobals() {
  static const wl_registry_listener listener{.global = Global, .global_remove = GlobalRemove};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &listener, this);
  Roundtrip();  // the globals
  // The outputs' scales, and what the compositor says to the binds: an
  // error it raises goes before what it lacks.
  Roundtrip();
  const auto missing = [](const char* what) {
    return PlatformError(ErrorNotSupported,
                         std::string("the Wayland compositor offers no ") + what);
  };
  if (compositor_ == nullptr) throw missing("wl_compositor");
  if (compositorVersion_ < 3) throw missing("wl_compositor of version 3 or later");
  if (shm_ == nullptr) throw missing("wl_shm");
  if (wmBase_ == nullptr) throw missing("xdg_wm_base (xdg-shell)");
}

void WaylandConnection::Global(void* data, wl_registry* registry, std::uint32_t name,
                               const char* interface, std::uint32_t version) {
  auto& self = *static_cast<WaylandConnection*>(data);
  const std::string_view kind = interface;
  if (kind == wl_compositor_interface.name && self.compositor_ == nullptr) {
    self.compositorVersion_ = std::min(version, CompositorVersionWanted);
    self.compositor_ = Bind<wl_compositor>(registry, name, wl_compositor_interface, version,
                                           CompositorVersionWanted);
  } else if (kind == wl_subcompositor_interface.name && self.subcompositor_ == nullptr) {
    self.subcompositor_ =
        Bind<wl_subcompositor>(registry, name, wl_subcompositor_interface, version, 1);
  } else if (kind == wl_shm_interface.name && self.shm_ == nullptr) {
    self.shm_ = Bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
  } else if (kind == xdg_wm_base_interface.name && self.wmBase_ == nullptr) {
    self.wmBase_ = Bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, 1);
    xdg_wm_base_add_listener(self.wmBase_, &WmBaseListener, nullptr);
  } else if (kind == zxdg_decoration_manager_v1_interface.name && self.decorations_ == nullptr) {
    self.decorations_ = Bind<zxdg_decoration_manager_v1>(
        registry, name, zxdg_decoration_manager_v1_interface, version, 1);
  } else if (kind == wp_viewporter_interface.name && self.viewporter_ == nullptr) {
    self.viewporter_ = Bind<wp_viewporter>(registry, name, wp_viewporter_interface, version, 1);
  } else if (kind == wp_fractional_scale_manager_v1_interface.name &&
             self.fractionalScale_ == nullptr) {
    self.fractionalScale_ = Bind<wp_fractional_scale_manager_v1>(
        registry, name, wp_fractional_scale_manager_v1_interface, version, 1);
  } else if (kind == wl_seat_interface.name && self.seatName_ == 0) {
    self.seatName_ = name;
    self.seatVersion_ = std::min(version, SeatVersionWanted);
    if (self.seatAnnounced_) self.seatAnnounced_();
  } else if (kind == wl_output_interface.name) {
    auto output = std::make_unique<WaylandOutput>();
    output->connection = &self;
    output->name = name;
    output->output =
        Bind<wl_output>(registry, name, wl_output_interface, version, OutputVersionWanted);
    wl_output_add_listener(output->output, &OutputListener, output.get());
    self.outputs_.push_back(std::move(output));
  }
}

void WaylandConnection::GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
  auto& self = *static_cast<WaylandConnection*>(data);
  auto& outputs = self.outputs_;
  const auto gone = std::find_if(outputs.begin(), outputs.end(),
                                 [name](const auto& output) { return output->name == name; });
  if (gone == outputs.end()) return;
  wl_output_destroy((*gone)->output);
  outputs.erase(gone);
  if (self.outputsChanged_) self.outputsChanged_();
}

wl_seat* WaylandConnection::BindSeat() {
  if (seat_ == nullptr && seatName_ != 0) {
    seat_ = Bind<wl_seat>(registry_, seatName_, wl_seat_interface, seatVersion_, seatVersion_);
  }
  return seat_;
}

void WaylandConnection::OnSeatAnnounced(std::function<void()> announced) {
  seatAnnounced_ = std::move(announced);
}

void WaylandConnection::OnOutputsChanged(std::function<void()> changed) {
  outputsChanged_ = std::move(changed);
}

const WaylandOutput* WaylandConnection::OutputOf(const wl_output* output) const {
  for (const auto& known : outputs_) {
    if (known->output == output) return known.get();
  }
  return nullptr;
}

std::int32_t WaylandConnection::LargestOutputScale() const {
  std::int32_t largest = 1;
  for (const auto& output : outputs_) largest = std::max(largest, output->scale);
  return largest;
}

int WaylandConnection::FileDescriptor() const { return wl_display_get_fd(display_); }

void WaylandConnection::Flush() {
  // A full socket (EAGAIN) keeps the rest for the next flush.
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) Fail();
}

void WaylandConnection::DispatchPending() {
  if (wl_display_dispatch_pending(display_) < 0) Fail();
}

void WaylandConnection::Roundtrip() {
  if (wl_display_roundtrip(display_) < 0) Fail();
}

void WaylandConnection::PrepareRead() {
  while (wl_display_prepare_read(display_) != 0) DispatchPending();
  Flush();
}

void WaylandConnection::FinishRead(bool readable) {
  if (!readable) {
    wl_display_cancel_read(display_);
    return;
  }
  if (wl_display_read_events(display_) < 0) Fail();
  DispatchPending();
}

void WaylandConnection::Fail() const { EndOnWaylandFailure(DescribeWaylandFailure(display_)); }

}  // namespace platform
