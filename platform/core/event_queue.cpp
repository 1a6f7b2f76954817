#include "platform/core/event_queue.h"

namespace platform {

void EventQueue::Push(const Event& event) {
  if (event.What == Event::Kind::Timer && !ticksWaiting_.TryAdd(event.TimerId)) return;
  if (event.What == Event::Kind::Paint) {
    if (paintWaiting_) return;
    paintWaiting_ = true;
  }
  events_.push_back(event);
}

std::optional<Event> EventQueue::Take() {
  if (events_.empty()) return std::nullopt;
  const Event event = events_.front();
  events_.pop_front();
  if (event.What == Event::Kind::Timer) ticksWaiting_.Remove(event.TimerId);
  if (event.What == Event::Kind::Paint) paintWaiting_ = false;
  return event;
}

void EventQueue::DropTicksOf(int timerId) {
  if (!ticksWaiting_.Remove(timerId)) return;
  std::erase_if(events_, [timerId](const Event& event) {
    return event.What == Event::Kind::Timer && event.TimerId == timerId;
  });
}

}  // namespace platform
