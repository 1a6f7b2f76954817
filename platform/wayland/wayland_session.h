#pragma once
// What the Wayland backend and its main window share. Internal to the
// Wayland backend.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/backend.h"
#include "platform/wayland/wayland_connection.h"

namespace platform {

class WaylandWindow;

struct WaylandSession {
  explicit WaylandSession(std::unique_ptr<WaylandConnection> c) : connection(std::move(c)) {}
  std::unique_ptr<WaylandConnection> connection;
  WaylandWindow* mainWindow = nullptr;  // while it exists; the window sets and clears it
  std::function<void(const Event&)> post;  // queues an event for the loop
};

}  // namespace platform
