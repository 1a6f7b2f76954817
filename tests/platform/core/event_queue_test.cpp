#include "platform/core/event_queue.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

Event Tick(int id) { return Event{.What = Event::Kind::Timer, .TimerId = id}; }
Event Repaint() { return Event{.What = Event::Kind::Paint}; }
Event Key(char c) { return Event{.What = Event::Kind::Char, .Character = c}; }

// The queue's contents as text, "T1" for a tick of timer 1, "P" for a
// repaint, "C:x" for the character x, taking everything out.
std::string Drain(EventQueue& queue) {
  std::string taken;
  while (const std::optional<Event> event = queue.Take()) {
    if (!taken.empty()) taken += ' ';
    switch (event->What) {
      case Event::Kind::Timer:
        taken += 'T';
        taken += std::to_string(event->TimerId);
        break;
      case Event::Kind::Paint:
        taken += "P";
        break;
      case Event::Kind::Char:
        taken += std::string("C:") + event->Character;
        break;
      default:
        taken += "?";
        break;
    }
  }
  return taken;
}

TEST(EventQueue, KeepsOneWaitingTickPerTimerAndOneRepaintAndEverythingElseInOrder) {
  EventQueue queue;
  for (const Event& event : {Tick(1), Key('a'), Tick(1), Repaint(), Tick(2), Repaint(), Key('a'),
                             Tick(2), Key(' ')}) {
    queue.Push(event);
  }
  EXPECT_EQ(Drain(queue), "T1 C:a P T2 C:a C: ");
  EXPECT_TRUE(queue.Empty());
}

TEST(EventQueue, ATakenTickOrRepaintLetsTheNextOneIn) {
  EventQueue queue;
  queue.Push(Tick(1));
  queue.Push(Repaint());
  ASSERT_EQ(queue.Take()->What, Event::Kind::Timer);
  queue.Push(Tick(1));
  queue.Push(Repaint());
  EXPECT_EQ(Drain(queue), "P T1");
  queue.Push(Repaint());
  EXPECT_EQ(Drain(queue), "P");
}

TEST(EventQueue, AStoppedTimersWaitingTickIsDroppedAndItsNextOneComesIn) {
  EventQueue queue;
  queue.Push(Tick(1));
  queue.Push(Tick(2));
  queue.Push(Key('x'));
  queue.DropTicksOf(1);
  queue.DropTicksOf(3);  // no such timer: nothing changes
  EXPECT_EQ(Drain(queue), "T2 C:x");
  queue.Push(Tick(1));
  queue.DropTicksOf(1);
  queue.Push(Tick(1));
  EXPECT_EQ(Drain(queue), "T1");
}

}  // namespace
}  // namespace platform
