#pragma once
// The events a backend has made and not yet handed out, in the order they
// were made. A window system that reports input through callbacks (a window
// procedure) fills it; WaitEvent and PollEvent empty it.
//
// At most one tick of each timer waits (platform/core/waiting_ticks.h), and
// at most one repaint: a repaint while another waits is dropped, since the
// waiting one redraws the whole window anyway. Everything else is kept.

#include <deque>
#include <optional>

#include "platform/core/backend.h"
#include "platform/core/waiting_ticks.h"

namespace platform {

class EventQueue {
 public:
  void Push(const Event& event);
  std::optional<Event> Take();
  // Removes the waiting tick of a timer that has been stopped.
  void DropTicksOf(int timerId);
  bool Empty() const { return events_.empty(); }

 private:
  std::deque<Event> events_;
  WaitingTicks ticksWaiting_;
  bool paintWaiting_ = false;
};

}  // namespace platform
