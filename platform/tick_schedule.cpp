#include "platform/tick_thread.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

TickClock::time_point NextTickAfter(TickClock::time_point origin, TickClock::duration interval,
                                    TickClock::time_point now) {
  if (now < origin) return origin + interval;
  const auto elapsed = (now - origin) / interval;  // whole intervals, rounded down
  return origin + (elapsed + 1) * interval;
}

TickThread::TickThread(std::function<bool(int id)> post)
    : post_(std::move(post)), thread_([this](std::stop_token stop) { Loop(stop); }) {}

TickThread::~TickThread() {
  thread_.request_stop();
  thread_.join();
}

int TickThread::Start(std::chrono::milliseconds interval) {
  const TickClock::duration period =
      std::max<TickClock::duration>(interval, std::chrono::milliseconds(1));
  const auto now = TickClock::now();
  std::lock_guard lock(mutex_);
  const int id = nextId_++;
  timers_[id] = Timer{now, period, now + period};
  tableChanged_ = true;
  changed_.notify_all();
  return id;
}

void TickThread::Stop(int id) {
  std::lock_guard lock(mutex_);
  timers_.erase(id);
  tableChanged_ = true;
  changed_.notify_all();
}

bool TickThread::Take(int id) {
  std::lock_guard lock(mutex_);
  const auto found = timers_.find(id);
  if (found == timers_.end()) return false;
  found->second.waiting = false;
  return true;
}

void TickThread::Loop(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  std::vector<int> due;
  while (!stop.stop_requested()) {
    if (timers_.empty()) {
      changed_.wait(lock, stop, [this] { return tableChanged_; });
    } else {
      const auto earliest =
          std::min_element(timers_.begin(), timers_.end(), [](const auto& a, const auto& b) {
            return a.second.due < b.second.due;
          })->second.due;
      changed_.wait_until(lock, stop, earliest, [this] { return tableChanged_; });
    }
    tableChanged_ = false;
    if (stop.stop_requested()) break;

    const auto now = TickClock::now();
    due.clear();
    for (auto& [id, timer] : timers_) {
      if (timer.due > now) continue;
      if (!timer.waiting) {
        timer.waiting = true;
        due.push_back(id);
      }
      timer.due = NextTickAfter(timer.origin, timer.interval, now);
    }
    if (due.empty()) continue;

    lock.unlock();
    std::vector<int> failed;
    for (const int id : due) {
      if (!post_(id)) failed.push_back(id);
    }
    lock.lock();
    // A tick that could not be queued is not waiting; the next due time tries again.
    for (const int id : failed) {
      const auto found = timers_.find(id);
      if (found != timers_.end()) found->second.waiting = false;
    }
  }
}

}  // namespace platform
