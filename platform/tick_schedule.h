#pragma once
// Periodic timers run by one background thread, for a backend whose event
// queue accepts posts from any thread.
//
// Timer `id` falls due at origin + k * interval for k = 1, 2, ..., where the
// origin is the moment Start was called, so the ticks keep to that grid
// however late each wake-up is. At most one tick of a timer waits: a due
// time that passes while the previous tick has not been taken is dropped,
// and due times that the thread slept through are skipped, not caught up.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stop_token>
#include <thread>

namespace platform {

using TickClock = std::chrono::steady_clock;

// The first point of the grid origin + k * interval (k >= 1) that lies
// strictly after `now`; interval must be positive.
TickClock::time_point NextTickAfter(TickClock::time_point origin, TickClock::duration interval,
                                    TickClock::time_point now);

class TickThread {
 public:
  // `post` queues one tick of timer `id` and returns false when it could
  // not; it runs on the timer thread, outside the timer table's lock.
  explicit TickThread(std::function<bool(int id)> post);
  // Stops the thread; no post runs after it returns.
  ~TickThread();
  TickThread(const TickThread&) = delete;
  TickThread& operator=(const TickThread&) = delete;

  // Returns the new timer's id, never 0 and never reused.
  int Start(std::chrono::milliseconds interval);
  void Stop(int id);
  // Called by the consumer as it takes a tick of `id` from its queue, so the
  // next due time may post again. False when `id` has been stopped: the tick
  // is stale and should be dropped.
  bool Take(int id);

 private:
  struct Timer {
    TickClock::time_point origin;
    TickClock::duration interval;
    TickClock::time_point due;
    bool waiting = false;  // a posted tick has not been taken yet
  };

  void Loop(std::stop_token stop);

  std::function<bool(int)> post_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  bool tableChanged_ = false;
  std::map<int, Timer> timers_;
  int nextId_ = 1;
  std::jthread thread_;  // last: starts after, and stops before, everything above
};

}  // namespace platform
