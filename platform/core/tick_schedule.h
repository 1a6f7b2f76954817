#pragma once
// Periodic timers kept on the thread that runs the message loop, for a
// backend that waits for its events with a time limit: the loop posts the
// ticks that have fallen due and waits no longer than the next due time, so
// no other thread has to wake it.
//
// Timer `id` falls due at origin + k * interval for k = 1, 2, ..., where the
// origin is the moment Start was called, so the ticks keep to that grid
// however late each check is. At most one tick of a timer waits: a due
// time that passes while the previous tick has not been taken is dropped
// (platform/core/waiting_ticks.h), and due times that pass unchecked are
// skipped, not caught up.

#include <chrono>
#include <functional>
#include <map>
#include <optional>

#include "platform/core/waiting_ticks.h"

namespace platform {

using TickClock = std::chrono::steady_clock;

// The first point of the grid origin + k * interval (k >= 1) that lies
// strictly after `now`; interval must be positive.
TickClock::time_point NextTickAfter(TickClock::time_point origin, TickClock::duration interval,
                                    TickClock::time_point now);

class TickSchedule {
 public:
  // `post` queues one tick of timer `id` and returns false when it could
  // not; it runs inside PostDue and must not start or stop timers.
  explicit TickSchedule(std::function<bool(int id)> post);

  // Starts a timer whose grid begins at `now` and returns its id, never 0
  // and never reused. An interval below 1 ms counts as 1 ms.
  int Start(std::chrono::milliseconds interval, TickClock::time_point now);
  void Stop(int id);
  // Called by the consumer as it takes a tick of `id` from its queue, so the
  // next due time may post again. False when `id` has been stopped: the tick
  // is stale and should be dropped.
  bool Take(int id);

  // Posts one tick of every timer that has fallen due by `now` and has none
  // waiting, and moves every due timer on to its next point of the grid.
  void PostDue(TickClock::time_point now);
  // The earliest due time of the running timers; none while none runs.
  std::optional<TickClock::time_point> NextDue() const;
  // How many timers have a tick waiting at `now`: posted and not taken, or
  // due and not posted yet because nobody has called PostDue since.
  int Waiting(TickClock::time_point now) const;

 private:
  struct Timer {
    TickClock::time_point origin;
    TickClock::duration interval;
    TickClock::time_point due;
  };

  std::function<bool(int)> post_;
  std::map<int, Timer> timers_;
  WaitingTicks waiting_;  // posted and not taken yet
  int nextId_ = 1;
};

}  // namespace platform
