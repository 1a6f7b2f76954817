#include "platform/wayland/wayland_seat.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

namespace platform {

namespace {

MouseButton ButtonOf(std::uint32_t button) {
  switch (button) {
    case BTN_LEFT: return MouseButton::mbLeft;
    case BTN_MIDDLE: return MouseButton::mbMiddle;
    case BTN_RIGHT: return MouseButton::mbRight;
    default: return MouseButton::mbOther;
  }
}

}  // namespace

WaylandSeat::WaylandSeat(wl_seat* seat, std::function<void(const Event&)> post,
                         std::function<wl_surface*()> mainSurface, ToClient toClient,
                         std::function<WaylandBoxInput*()> box,
                         std::function<WaylandBarInput*(const wl_surface*)> bar)
    : seat_(seat),
      post_(std::move(post)),
      mainSurface_(std::move(mainSurface)),
      toClient_(std::move(toClient)),
      box_(std::move(box)),
      bar_(std::move(bar)) {
  static const wl_seat_listener listener{.capabilities = SeatCapabilities, .name = SeatName};
  wl_seat_add_listener(seat_, &listener, this);
}

WaylandSeat::~WaylandSeat() {
  keyboard_.reset();
  ReleasePointer();
}

std::optional<Point> WaylandSeat::PointerOnSurface() const {
  if (!pointerInside_) return std::nullopt;
  return toClient_(pointerX_, pointerY_);
}

void WaylandSeat::ReleasePointer() {
  if (pointer_ == nullptr) return;
  if (wl_pointer_get_version(pointer_) >= WL_POINTER_RELEASE_SINCE_VERSION) {
    wl_pointer_release(pointer_);
  } else {
    wl_pointer_destroy(pointer_);
  }
  pointer_ = nullptr;
  pointerInside_ = false;
  entered_ = nullptr;
}

void WaylandSeat::Capabilities(std::uint32_t capabilities) {
  const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  if (keyboard && !keyboard_) {
    keyboard_ = std::make_unique<WaylandKeyboard>(wl_seat_get_keyboard(seat_), post_, box_);
  } else if (!keyboard) {
    keyboard_.reset();
  }
  if (pointer && pointer_ == nullptr) {
    static const wl_pointer_listener listener{.enter = PointerEnter,
                                              .leave = PointerLeave,
                                              .motion = PointerMotion,
                                              .button = PointerButton,
                                              .axis = PointerAxis,
                                              .frame = [](void*, wl_pointer*) {},
                                              .axis_source = [](void*, wl_pointer*,
                                                                std::uint32_t) {},
                                              .axis_stop = [](void*, wl_pointer*, std::uint32_t,
                                                              std::uint32_t) {},
                                              .axis_discrete = [](void*, wl_pointer*,
                                                                  std::uint32_t, std::int32_t) {},
                                              .axis_value120 = nullptr};  // version 8: not asked for
    pointer_ = wl_seat_get_pointer(seat_);
    wl_pointer_add_listener(pointer_, &listener, this);
  } else if (!pointer) {
    ReleasePointer();
  }
}

void WaylandSeat::SeatCapabilities(void* data, wl_seat*, std::uint32_t capabilities) {
  static_cast<WaylandSeat*>(data)->Capabilities(capabilities);
}

void WaylandSeat::SeatName(void*, wl_seat*, const char*) {}

void WaylandSeat::PointerEnter(void* data, wl_pointer*, std::uint32_t, wl_surface* surface,
                               std::int32_t x, std::int32_t y) {
  auto& self = *static_cast<WaylandSeat*>(data);
  self.entered_ = surface;
  self.pointerInside_ = surface != nullptr && surface == self.mainSurface_();
  self.pointerX_ = x;
  self.pointerY_ = y;
}

void WaylandSeat::PointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
  auto& self = *static_cast<WaylandSeat*>(data);
  self.pointerInside_ = false;
  self.entered_ = nullptr;
}

void WaylandSeat::PointerMotion(void* data, wl_pointer*, std::uint32_t, std::int32_t x,
                                std::int32_t y) {
  auto& self = *static_cast<WaylandSeat*>(data);
  self.pointerX_ = x;
  self.pointerY_ = y;
}

void WaylandSeat::PointerButton(void* data, wl_pointer*, std::uint32_t serial, std::uint32_t,
                                std::uint32_t button, std::uint32_t state) {
  auto& self = *static_cast<WaylandSeat*>(data);
  if (const WaylandBoxInput* box = self.box_(); box != nullptr && self.entered_ == box->surface) {
    if (button == BTN_LEFT) {
      box->button(wl_fixed_to_int(self.pointerX_), wl_fixed_to_int(self.pointerY_),
                  state == WL_POINTER_BUTTON_STATE_PRESSED);
    }
    return;
  }
  if (const WaylandBarInput* bar = self.entered_ != nullptr ? self.bar_(self.entered_) : nullptr) {
    if (button == BTN_LEFT && state == WL_POINTER_BUTTON_STATE_PRESSED) {
      bar->pressed(self.pointerX_, self.pointerY_, self.seat_, serial);
    }
    return;
  }
  if (state != WL_POINTER_BUTTON_STATE_PRESSED || !self.pointerInside_) return;
  self.post_(Event{.What = Event::Kind::MouseDown,
                   .Button = ButtonOf(button),
                   .Shift = self.keyboard_ ? self.keyboard_->Shift() : 0,
                   .Position = self.toClient_(self.pointerX_, self.pointerY_)});
}

void WaylandSeat::PointerAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t, std::int32_t) {}

}  // namespace platform
