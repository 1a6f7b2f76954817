#include "platform/core/loop_queue.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

using std::chrono::milliseconds;

Event Tick(int id) { return Event{.What = Event::Kind::Timer, .TimerId = id}; }
Event Repaint() { return Event{.What = Event::Kind::Paint}; }
Event Key(char c) { return Event{.What = Event::Kind::Char, .Character = c}; }
Event Close() { return Event{.What = Event::Kind::Close}; }

// An event as text: "T1" for a tick of timer 1, "P" for a repaint, "C:x"
// for the character x, "X" for the close.
std::string Text(const Event& event) {
  switch (event.What) {
    case Event::Kind::Timer:
      return "T" + std::to_string(event.TimerId);
    case Event::Kind::Paint:
      return "P";
    case Event::Kind::Char:
      return std::string("C:") + event.Character;
    case Event::Kind::Close:
      return "X";
    default:
      return "?";
  }
}

// The queue's contents as text, taking everything out.
std::string Drain(LoopQueue& queue) {
  std::string taken;
  while (const std::optional<Event> event = queue.Take()) {
    if (!taken.empty()) taken += ' ';
    taken += Text(*event);
  }
  return taken;
}

TEST(LoopQueue, KeepsOneWaitingTickPerTimerAndOneRepaintAndEverythingElseInOrder) {
  LoopQueue queue;
  for (const Event& event : {Tick(1), Key('a'), Tick(1), Repaint(), Tick(2), Repaint(), Key('a'),
                             Tick(2), Key(' ')}) {
    queue.Push(event);
  }
  EXPECT_EQ(Drain(queue), "T1 C:a P T2 C:a C: ");
  EXPECT_TRUE(queue.Empty());
}

TEST(LoopQueue, ATakenTickOrRepaintLetsTheNextOneIn) {
  LoopQueue queue;
  EXPECT_TRUE(queue.Push(Tick(1)));
  EXPECT_TRUE(queue.Push(Repaint()));
  EXPECT_FALSE(queue.Push(Repaint()));
  ASSERT_EQ(queue.Take()->What, Event::Kind::Timer);
  queue.Push(Tick(1));
  queue.Push(Repaint());
  EXPECT_EQ(Drain(queue), "P T1");
  queue.Push(Repaint());
  EXPECT_EQ(Drain(queue), "P");
}

TEST(LoopQueue, AStoppedTimersWaitingTickIsDroppedAndItsNextOneComesIn) {
  LoopQueue queue;
  queue.Push(Tick(1));
  queue.Push(Tick(2));
  queue.Push(Key('x'));
  queue.StopTimer(1);
  queue.StopTimer(3);  // no such timer: nothing changes
  EXPECT_EQ(Drain(queue), "T2 C:x");
  queue.Push(Tick(1));
  queue.StopTimer(1);
  queue.Push(Tick(1));
  EXPECT_EQ(Drain(queue), "T1");
}

TEST(LoopQueue, KeptTimersQueueTheirDueTicksOneWaitingEachAndStopWithTheirTicks) {
  const TickClock::time_point origin{milliseconds(9000)};
  LoopQueue queue;
  const int fast = queue.StartTimer(milliseconds(100), origin);
  const int slow = queue.StartTimer(milliseconds(250), origin);
  EXPECT_EQ(queue.NextDue(), origin + milliseconds(100));
  queue.PostDue(origin + milliseconds(99));
  EXPECT_TRUE(queue.Empty());
  queue.Push(Key('a'));
  // Held up past both timers' due times, some twice: one tick each, in
  // the order they were posted, behind what was there.
  queue.PostDue(origin + milliseconds(260));
  queue.PostDue(origin + milliseconds(320));
  EXPECT_EQ(queue.WaitingTicks(origin + milliseconds(320)), 2);
  EXPECT_EQ(Drain(queue), "C:a T" + std::to_string(fast) + " T" + std::to_string(slow));
  // Taken: the next due time posts again, on the grid.
  EXPECT_EQ(queue.NextDue(), origin + milliseconds(400));
  queue.PostDue(origin + milliseconds(400));
  queue.StopTimer(fast);
  EXPECT_EQ(queue.WaitingTicks(origin + milliseconds(400)), 0);
  EXPECT_TRUE(queue.Empty()) << "a stopped timer's waiting tick was kept";
  EXPECT_EQ(queue.NextDue(), origin + milliseconds(500));
  queue.StopTimer(slow);
  EXPECT_EQ(queue.NextDue(), std::nullopt);
}

// A window system played by the test: what it has already read, what
// arrives on its socket at a moment of its clock, and a stop signal that
// comes at a moment too. Its clock moves only by its waits; every call the
// loop makes is logged.
class ScriptedSource final : public LoopSource {
 public:
  explicit ScriptedSource(LoopQueue& queue) : queue_(queue) {}

  std::deque<Event> read;
  std::vector<std::pair<milliseconds, Event>> arrivals;  // in the order of their moments
  std::optional<milliseconds> stopAt;
  std::vector<std::string> log;
  milliseconds clock{0};

  std::optional<Event> TakeUrgent() override {
    if (!stopAt || *stopAt > clock) return std::nullopt;
    stopAt.reset();
    return Close();
  }
  void HandleRead() override {
    while (!read.empty()) {
      queue_.Push(read.front());
      read.pop_front();
    }
  }
  void Wait(std::optional<milliseconds> timeout) override {
    log.push_back(timeout ? "wait " + std::to_string(timeout->count()) : "wait");
    std::optional<milliseconds> until;
    if (timeout) until = clock + *timeout;
    if (!arrivals.empty() && (!until || arrivals.front().first <= *until)) {
      until = std::max(clock, arrivals.front().first);
    }
    if (stopAt && (!until || *stopAt <= *until)) until = std::max(clock, *stopAt);
    ASSERT_TRUE(until.has_value()) << "the loop waits for ever for nothing";
    clock = *until;
    while (!arrivals.empty() && arrivals.front().first <= clock) {
      queue_.Push(arrivals.front().second);
      arrivals.erase(arrivals.begin());
    }
  }
  TickClock::time_point Now() const override { return TickClock::time_point(clock); }

 private:
  LoopQueue& queue_;
};

TEST(LoopQueue, TheLoopTakesWhatIsUrgentQueuedReadAndDueInThatOrderAndWaitsOnlyThen) {
  struct Case {
    const char* what;
    std::vector<Event> queued;  // before the first call
    std::vector<Event> read;
    std::vector<std::pair<milliseconds, Event>> arrivals;
    std::optional<milliseconds> stopAt;
    std::optional<milliseconds> timer;  // started at 0, id 1
    milliseconds startClock;  // the clock at the first call
    // 'W' for WaitFor, 'P' for PollFrom
    std::string calls;
    // What each call gave ("-" for nothing), then the waits, each at its end.
    std::string expected;
  };
  const Case cases[] = {
      {"the queued before the read, with no wait",
       {Key('a')}, {Key('b')}, {}, std::nullopt, std::nullopt, milliseconds(0), "WW", "C:a C:b |"},
      {"a stop before everything queued",
       {Key('a')}, {}, {}, milliseconds(0), std::nullopt, milliseconds(0), "WW", "X C:a |"},
      {"a stop ends the wait for ever",
       {}, {}, {}, milliseconds(40), std::nullopt, milliseconds(0), "W", "X | wait"},
      {"the wait lasts until the tick",
       {}, {}, {}, std::nullopt, milliseconds(100), milliseconds(0), "WW", "T1 T1 | wait 100 wait 100"},
      {"an event that arrives first ends the wait, and the next is to the due time",
       {}, {}, {{milliseconds(30), Key('z')}}, std::nullopt, milliseconds(100), milliseconds(0), "WW",
       "C:z T1 | wait 100 wait 70"},
      {"without a timer, the wait is for ever",
       {}, {}, {{milliseconds(5000), Key('z')}}, std::nullopt, std::nullopt, milliseconds(0), "W", "C:z | wait"},
      {"a repaint read while one waits is dropped",
       {}, {Repaint(), Key('k'), Repaint()}, {}, std::nullopt, std::nullopt, milliseconds(0), "WW",
       "P C:k |"},
      {"a poll with nothing ready does not block",
       {}, {}, {{milliseconds(10), Key('z')}}, std::nullopt, milliseconds(100), milliseconds(0), "PP",
       "- - | wait 0 wait 0"},
      {"a poll takes what the system read, without a wait",
       {}, {Key('r')}, {}, std::nullopt, std::nullopt, milliseconds(0), "PP", "C:r - | wait 0"},
      {"a poll posts the due tick ahead of what is read",
       {}, {Key('r')}, {}, std::nullopt, milliseconds(100), milliseconds(150), "PP", "T1 C:r |"},
      {"a wait reads before it posts the due tick",
       {}, {Key('r')}, {}, std::nullopt, milliseconds(100), milliseconds(150), "WW", "C:r T1 |"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopQueue queue;
    ScriptedSource source(queue);
    for (const Event& event : c.queued) queue.Push(event);
    source.read.assign(c.read.begin(), c.read.end());
    source.arrivals = c.arrivals;
    source.stopAt = c.stopAt;
    if (c.timer) {
      ASSERT_EQ(queue.StartTimer(*c.timer, source.Now()), 1);
    }
    source.clock = c.startClock;
    std::string gave;
    for (const char call : c.calls) {
      if (!gave.empty()) gave += ' ';
      if (call == 'W') {
        gave += Text(queue.WaitFor(source));
      } else {
        const std::optional<Event> event = queue.PollFrom(source);
        gave += event ? Text(*event) : "-";
      }
    }
    gave += " |";
    for (const std::string& wait : source.log) gave += " " + wait;
    EXPECT_EQ(gave, c.expected);
  }
}

}  // namespace
}  // namespace platform
