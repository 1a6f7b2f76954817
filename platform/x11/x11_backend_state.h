#pragma once
// What the X11 backend keeps: the standard streams made safe, the stop
// signals, the connection and the session it shares with its window, the
// keyboard mapping, the ticks and the platform events made and not yet
// handed out. Internal to the X11 backend and its probes.

#include <deque>
#include <memory>
#include <optional>

#include "platform/core/backend.h"
#include "platform/core/tick_schedule.h"
#include "platform/x11/x11_backend.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_event_translation.h"
#include "platform/x11/x11_keyboard.h"
#include "platform/x11/x11_standard_streams.h"
#include "platform/x11/x11_stop_signals.h"
#include "platform/x11/x11_window.h"

namespace platform {

struct X11Backend::State {
  State();

  // Acts on one event: its platform events join the pending ones.
  void Handle(const xcb_generic_event_t& event);
  // Handles every event already read; reads nothing.
  void HandleQueued();
  // Sends what is buffered and waits up to timeoutMs (-1: for ever) for the
  // connection or a stop signal; handles what the connection brought.
  void Wait(int timeoutMs);
  // The next pending event that is still wanted (a tick of a stopped timer
  // is not); a stop signal first.
  std::optional<Event> TakePending();
  // Drops the pointer readings no handler took.
  void ForgetReadings() const;
  X11TranslationContext Context() const;

  // Before the connection: its descriptor is never 0, 1 or 2, and a stop
  // while it is being opened ends the program as a close does.
  X11StandardStreams standardStreams;
  X11StopSignals stops;
  std::shared_ptr<X11Connection> connection;
  std::shared_ptr<X11Session> session;
  X11Keyboard keyboard;
  TickSchedule ticks;
  std::deque<Event> pending;
};

}  // namespace platform
