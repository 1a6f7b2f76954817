#include "platform/tick_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace platform {
namespace {

using std::chrono::milliseconds;

TEST(NextTickAfter, KeepsToTheGridOfTheIntervalHoweverLateTheWakeUp) {
  const TickClock::time_point origin{milliseconds(5000)};
  struct Case {
    milliseconds sinceOrigin;
    milliseconds expected;
  };
  const Case cases[] = {
      {milliseconds(0), milliseconds(100)},
      {milliseconds(1), milliseconds(100)},
      {milliseconds(99), milliseconds(100)},
      {milliseconds(100), milliseconds(200)},
      {milliseconds(103), milliseconds(200)},
      {milliseconds(199), milliseconds(200)},
      // Ten minutes on, late by 3 ms: still on the grid, no drift.
      {milliseconds(600003), milliseconds(600100)},
      // Slept through several due times: they are skipped, not caught up.
      {milliseconds(1250), milliseconds(1300)},
      // A clock read before the origin gives the first tick.
      {milliseconds(-40), milliseconds(100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("now = origin + " + std::to_string(c.sinceOrigin.count()) + " ms");
    EXPECT_EQ(NextTickAfter(origin, milliseconds(100), origin + c.sinceOrigin),
              origin + c.expected);
  }
}

TEST(TickThread, GivesFreshIdsAndCallsTicksOfStoppedTimersStale) {
  TickThread ticks([](int) { return true; });
  const int first = ticks.Start(milliseconds(60000));
  const int second = ticks.Start(milliseconds(60000));
  EXPECT_NE(first, 0);
  EXPECT_NE(first, second);
  EXPECT_TRUE(ticks.Take(first));
  ticks.Stop(first);
  EXPECT_FALSE(ticks.Take(first));
  EXPECT_TRUE(ticks.Take(second));
  const int third = ticks.Start(milliseconds(60000));
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
}

}  // namespace
}  // namespace platform
