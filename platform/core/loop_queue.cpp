#include "platform/core/loop_queue.h"

#include <algorithm>

namespace platform {

namespace {

// Whole milliseconds from `now` to `due`, rounded up so that a wait of that
// long ends at or after `due`.
std::chrono::milliseconds Until(TickClock::time_point due, TickClock::time_point now) {
  return std::max(std::chrono::milliseconds(0),
                  std::chrono::ceil<std::chrono::milliseconds>(due - now));
}

}  // namespace

LoopQueue::LoopQueue()
    : schedule_([this](int id) { return Push(Event{.What = Event::Kind::Timer, .TimerId = id}); }) {}

bool LoopQueue::Push(const Event& event) {
  if (event.What == Event::Kind::Timer && !ticksWaiting_.TryAdd(event.TimerId)) return false;
  if (event.What == Event::Kind::Paint) {
    if (paintWaiting_) return false;
    paintWaiting_ = true;
  }
  events_.push_back(event);
  return true;
}

std::optional<Event> LoopQueue::Take() {
  if (events_.empty()) return std::nullopt;
  const Event event = events_.front();
  events_.pop_front();
  if (event.What == Event::Kind::Timer) {
    ticksWaiting_.Remove(event.TimerId);
    // A kept timer may post again from its next due time on.
    schedule_.Take(event.TimerId);
  }
  if (event.What == Event::Kind::Paint) paintWaiting_ = false;
  return event;
}

int LoopQueue::StartTimer(std::chrono::milliseconds interval, TickClock::time_point now) {
  return schedule_.Start(interval, now);
}

void LoopQueue::StopTimer(int id) {
  schedule_.Stop(id);
  if (!ticksWaiting_.Remove(id)) return;
  std::erase_if(events_, [id](const Event& event) {
    return event.What == Event::Kind::Timer && event.TimerId == id;
  });
}

void LoopQueue::PostDue(TickClock::time_point now) { schedule_.PostDue(now); }

std::optional<TickClock::time_point> LoopQueue::NextDue() const { return schedule_.NextDue(); }

std::optional<Event> LoopQueue::TakeFrom(LoopSource& source) {
  if (std::optional<Event> urgent = source.TakeUrgent()) return urgent;
  return Take();
}

Event LoopQueue::WaitFor(LoopSource& source) {
  while (true) {
    if (std::optional<Event> event = TakeFrom(source)) return *event;
    source.HandleRead();
    if (!Empty()) continue;
    const TickClock::time_point now = source.Now();
    PostDue(now);
    if (!Empty()) continue;
    // PostDue has moved every due time past `now`, so the wait until the
    // next one is 1 ms at least; it ends early for an event or a signal.
    const std::optional<TickClock::time_point> due = NextDue();
    source.Wait(due ? std::optional(Until(*due, now)) : std::nullopt);
  }
}

std::optional<Event> LoopQueue::PollFrom(LoopSource& source) {
  PostDue(source.Now());
  if (std::optional<Event> event = TakeFrom(source)) return event;
  source.HandleRead();
  if (Empty()) source.Wait(std::chrono::milliseconds(0));
  return TakeFrom(source);
}

}  // namespace platform
