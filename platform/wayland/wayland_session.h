#pragma once
// What the Wayland backend and its main window share. Internal to the
// Wayland backend.

#include <functional>
#include <memory>
#include <string>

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

struct WaylandSession {
  explicit WaylandSession(std::unique_ptr<WaylandConnection> c) : connection(std::move(c)) {}
  std::unique_ptr<WaylandConnection> connection;
  WaylandWindow* mainWindow = nullptr;  // while it exists; the window sets and clears it
  std::function<void(const Event&)> post;  // queues an event for the loop
  WaylandBoxInput* boxInput = nullptr;  // while an error box is open; the box sets and clears it
};

}  // namespace platform
