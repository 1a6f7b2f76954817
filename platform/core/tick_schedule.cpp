#include "platform/core/tick_schedule.h"

#include <algorithm>
#include <utility>

namespace platform {

TickClock::time_point NextTickAfter(TickClock::time_point origin, TickClock::duration interval,
                                    TickClock::time_point now) {
  if (now < origin) return origin + interval;
  const auto elapsed = (now - origin) / interval;  // whole intervals, rounded down
  return origin + (elapsed + 1) * interval;
}

TickSchedule::TickSchedule(std::function<bool(int id)> post) : post_(std::move(post)) {}

int TickSchedule::Start(std::chrono::milliseconds interval, TickClock::time_point now) {
  const TickClock::duration period =
      std::max<TickClock::duration>(interval, std::chrono::milliseconds(1));
  const int id = nextId_++;
  timers_[id] = Timer{now, period, now + period};
  return id;
}

void TickSchedule::Stop(int id) {
  timers_.erase(id);
  waiting_.Remove(id);
}

bool TickSchedule::Take(int id) {
  if (!timers_.contains(id)) return false;
  waiting_.Remove(id);
  return true;
}

void TickSchedule::PostDue(TickClock::time_point now) {
  for (auto& [id, timer] : timers_) {
    if (timer.due > now) continue;
    timer.due = NextTickAfter(timer.origin, timer.interval, now);
    // A tick that could not be queued is not waiting; the next due time tries again.
    if (waiting_.TryAdd(id) && !post_(id)) waiting_.Remove(id);
  }
}

std::optional<TickClock::time_point> TickSchedule::NextDue() const {
  if (timers_.empty()) return std::nullopt;
  return std::min_element(timers_.begin(), timers_.end(), [](const auto& a, const auto& b) {
           return a.second.due < b.second.due;
         })->second.due;
}

int TickSchedule::Waiting(TickClock::time_point now) const {
  return static_cast<int>(std::count_if(timers_.begin(), timers_.end(), [&](const auto& entry) {
    return waiting_.Contains(entry.first) || entry.second.due <= now;
  }));
}

}  // namespace platform
