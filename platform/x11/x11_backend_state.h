#pragma once
// What the X11 backend keeps: the standard streams made safe, the stop
// signals, the connection and the state it shares with its window, and
// the one loop on the connection. Internal to the X11 backend and its
// probes.

#include <memory>

#include "platform/x11/x11_backend.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_event_loop.h"
#include "platform/x11/x11_standard_streams.h"
#include "platform/x11/x11_stop_signals.h"
#include "platform/x11/x11_window.h"

namespace platform {

struct X11Backend::State {
  explicit State(ScaleRequest requested);

  // Drops the pointer readings no handler took.
  void ForgetReadings() const;

  // Before the connection: its descriptor is never 0, 1 or 2, and a stop
  // while it is being opened ends the program as a close does.
  X11StandardStreams standardStreams;
  X11StopSignals stops;
  std::shared_ptr<X11Connection> connection;
  std::shared_ptr<X11SharedState> shared;
  X11EventLoop loop;
  ScaleRequest requestedScale;
};

}  // namespace platform
