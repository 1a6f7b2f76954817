#pragma once
// The one message loop's rules, shared by every backend: the events a
// backend has made and not yet handed out, in the order they were made, and
// the timers whose ticks join them.
//
// At most one tick of each timer waits (platform/core/waiting_ticks.h), and
// at most one repaint: a repaint while another waits is dropped, since the
// waiting one redraws the whole window anyway. Everything else is kept. A
// stopped timer's waiting tick goes with it, so no stale tick is handed out.
//
// Ticks come in one of two ways, one per backend. A backend that waits for
// its events with a time limit lets the queue keep its timers on a grid
// (StartTimer, PostDue, NextDue: platform/core/tick_schedule.h); one whose
// window system keeps timers (a window procedure's WM_TIMER, a test's
// fired timers) pushes their ticks as events.
//
// A backend that waits for its window system itself (a socket to poll)
// hands the queue a LoopSource and takes its events through WaitFor and
// PollFrom, which hold the order of the loop: what is urgent, then what is
// queued, then what the system has already read, then the ticks that are
// due, and only then a wait, no longer than to the next due time.

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>

#include "platform/core/backend.h"
#include "platform/core/tick_schedule.h"
#include "platform/core/waiting_ticks.h"

namespace platform {

class LoopQueue;

// What a backend that waits for its window system gives the loop. Each
// call pushes the platform events it makes into the queue it was given.
class LoopSource {
 public:
  virtual ~LoopSource() = default;
  // An event that goes before everything queued (a stop signal's close).
  virtual std::optional<Event> TakeUrgent() = 0;
  // Handles every event the system has already read, reading nothing more.
  virtual void HandleRead() = 0;
  // Sends what is buffered and waits up to `timeout` (none: for ever) for
  // the system or an urgent event; handles what the system brought.
  virtual void Wait(std::optional<std::chrono::milliseconds> timeout) = 0;
  // The clock the timers keep to.
  virtual TickClock::time_point Now() const { return TickClock::now(); }
};

class LoopQueue {
 public:
  LoopQueue();

  // Queues an event; false where the rules above drop it.
  bool Push(const Event& event);
  // The next event, if one is queued.
  std::optional<Event> Take();
  bool Empty() const { return events_.empty(); }
  std::size_t Size() const { return events_.size(); }

  // A timer the queue keeps, whose grid begins at `now`; its id is never 0
  // and never reused.
  int StartTimer(std::chrono::milliseconds interval, TickClock::time_point now);
  // Stops a timer the queue keeps, if `id` is one, and drops the waiting
  // tick of timer `id` either way.
  void StopTimer(int id);
  // Queues one tick of each kept timer that has fallen due by `now`.
  void PostDue(TickClock::time_point now);
  // The earliest due time of the kept timers; none while none runs.
  std::optional<TickClock::time_point> NextDue() const;
  // How many kept timers have a tick waiting at `now`: queued, or due and
  // not queued because nobody has called PostDue since.
  int WaitingTicks(TickClock::time_point now) const { return schedule_.Waiting(now); }

  // The next event from a backend that waits for its system, waiting for
  // one as long as it takes.
  Event WaitFor(LoopSource& source);
  // The next event if one is ready: queued, read, due, or brought by a wait
  // that does not block.
  std::optional<Event> PollFrom(LoopSource& source);

 private:
  std::optional<Event> TakeFrom(LoopSource& source);

  std::deque<Event> events_;
  platform::WaitingTicks ticksWaiting_;
  bool paintWaiting_ = false;
  TickSchedule schedule_;
};

}  // namespace platform
