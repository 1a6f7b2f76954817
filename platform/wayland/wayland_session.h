#pragma once
// What the Wayland backend and its main window share. Internal to the
// Wayland backend.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct wl_seat;
struct wl_surface;

#include "platform/core/backend.h"
#include "platform/wayland/wayland_connection.h"

namespace platform {

class WaylandWindow;

// The error box while it is open: the surface whose input is the box's,
// and what the box does with a key pressed there (its keysym) and with a
// button of the pointer pressed or released there (at that whole pixel of
// the surface).
struct WaylandBoxInput {
  wl_surface* surface = nullptr;
  std::function<void(std::uint32_t keysym)> keyPressed;
  std::function<void(std::int32_t x, std::int32_t y, bool pressed)> button;
};

// A title bar the backend draws itself (the main window's, the error
// box's) while it is up: the surface whose input is the bar's, and what
// the bar does with a press of the pointer's left button there (24.8 fixed
// point, the surface's coordinates), made through `seat` with the press's
// serial.
struct WaylandBarInput {
  wl_surface* surface = nullptr;
  std::function<void(std::int32_t x, std::int32_t y, wl_seat* seat, std::uint32_t serial)>
      pressed;
};

struct WaylandSession {
  explicit WaylandSession(std::unique_ptr<WaylandConnection> c) : connection(std::move(c)) {}
  std::unique_ptr<WaylandConnection> connection;
  WaylandWindow* mainWindow = nullptr;  // while it exists; the window sets and clears it
  std::function<void(const Event&)> post;  // queues an event for the loop
  WaylandBoxInput* boxInput = nullptr;  // while an error box is open; the box sets and clears it
  // The title bars drawn by the backend, the main window's and the error
  // box's, each while it is up; each bar adds and removes itself.
  std::vector<WaylandBarInput*> barInputs;
  // The bar whose surface `surface` is; none where it is no bar's.
  WaylandBarInput* BarOn(const wl_surface* surface) const {
    const auto found = std::find_if(barInputs.begin(), barInputs.end(),
                                    [surface](const WaylandBarInput* bar) {
                                      return bar->surface == surface;
                                    });
    return found != barInputs.end() ? *found : nullptr;
  }
};

}  // namespace platform
