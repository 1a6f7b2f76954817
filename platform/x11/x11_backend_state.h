#pragma once
// What the X11 backend keeps: the connection, the session it shares with
// its window, and the one loop on the connection. Internal to the X11
// backend and its probes.

#include <memory>

#include "platform/x11/x11_backend.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_event_loop.h"
#include "platform/x11/x11_window.h"

namespace platform {

struct X11Backend::State {
  State();

  // Drops the pointer readings no handler took.
  void ForgetReadings() const;

  std::shared_ptr<X11Connection> connection;
  std::shared_ptr<X11Session> session;
  X11EventLoop loop;
};

}  // namespace platform
