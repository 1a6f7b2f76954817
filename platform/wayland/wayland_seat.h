#pragma once
// The seat: its keyboard (platform/wayland/wayland_keyboard.h) and its
// pointer, taken and given back as the seat's capabilities come and go.
// The pointer's place on the main surface is kept while it is over it; a press of a button there is a MouseDown with
// the keyboard's modifiers. The left button's presses and releases over
// the error box are the box's, and the presses over a title bar the
// backend draws (the window's, the box's) that bar's: no bar's surface is
// part of the client area. Internal to the Wayland backend.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/backend.h"
#include "platform/wayland/wayland_keyboard.h"
#include "platform/wayland/wayland_session.h"

struct wl_seat;
struct wl_pointer;
struct wl_surface;

namespace platform {

class WaylandSeat {
 public:
  // `post` queues an event for the loop; `mainSurface` names the surface
  // whose input counts (none while no window is shown); `toClient` turns a
  // place on it (24.8 fixed point, the surface's coordinates) into the
  // client area's logical pixel it lies in.
  using ToClient = std::function<Point(std::int32_t x, std::int32_t y)>;
  // `box` gives the error box while one is open, whose surface's input is
  // its own; `bar` the title bar of the backend's own whose surface is the
  // one given, where there is one.
  WaylandSeat(wl_seat* seat, std::function<void(const Event&)> post,
              std::function<wl_surface*()> mainSurface, ToClient toClient,
              std::function<WaylandBoxInput*()> box,
              std::function<WaylandBarInput*(const wl_surface*)> bar);
  ~WaylandSeat();
  WaylandSeat(const WaylandSeat&) = delete;
  WaylandSeat& operator=(const WaylandSeat&) = delete;

  // The client area's logical pixel the pointer lies in; nothing while it
  // is off the main surface.
  std::optional<Point> PointerOnSurface() const;
  WaylandKeyboard* Keyboard() { return keyboard_.get(); }

 private:
  void Capabilities(std::uint32_t capabilities);
  void ReleasePointer();

  static void SeatCapabilities(void*, wl_seat*, std::uint32_t);
  static void SeatName(void*, wl_seat*, const char*);
  static void PointerEnter(void*, wl_pointer*, std::uint32_t, wl_surface*, std::int32_t,
                           std::int32_t);
  static void PointerLeave(void*, wl_pointer*, std::uint32_t, wl_surface*);
  static void PointerMotion(void*, wl_pointer*, std::uint32_t, std::int32_t, std::int32_t);
  static void PointerButton(void*, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t,
                            std::uint32_t);
  static void PointerAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t, std::int32_t);

  wl_seat* seat_;
  std::function<void(const Event&)> post_;
  std::function<wl_surface*()> mainSurface_;
  ToClient toClient_;
  std::function<WaylandBoxInput*()> box_;
  std::function<WaylandBarInput*(const wl_surface*)> bar_;
  wl_surface* entered_ = nullptr;  // the surface the pointer is on
  std::unique_ptr<WaylandKeyboard> keyboard_;
  wl_pointer* pointer_ = nullptr;
  bool pointerInside_ = false;
  std::int32_t pointerX_ = 0;  // wl_fixed_t, 24.8, on the surface
  std::int32_t pointerY_ = 0;
};

}  // namespace platform
