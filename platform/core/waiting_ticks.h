#pragma once
// The rule that keeps a busy or held-up message loop from piling up ticks:
// at most one tick of each timer waits to be handled. A tick that falls due
// while the previous one of its timer still waits is dropped, not queued
// behind it. Every queue that holds ticks keeps its waiting ones here.

#include <set>

namespace platform {

class WaitingTicks {
 public:
  // Marks a tick of the timer as waiting; false, changing nothing, when one
  // waits already and the new tick must be dropped.
  bool TryAdd(int timerId) { return timers_.insert(timerId).second; }
  // The timer's waiting tick was taken, or dropped with its stopped timer;
  // false when none was waiting.
  bool Remove(int timerId) { return timers_.erase(timerId) != 0; }
  bool Contains(int timerId) const { return timers_.contains(timerId); }
  int Count() const { return static_cast<int>(timers_.size()); }

 private:
  std::set<int> timers_;
};

}  // namespace platform
