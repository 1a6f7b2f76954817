#include "platform/core/tick_schedule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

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

// A schedule whose posts are recorded, and refused while `refuse` is set,
// driven by a clock the test sets.
class TickScheduleTest : public ::testing::Test {
 protected:
  // The ids posted by one PostDue at origin + `at`.
  std::vector<int> PostAt(milliseconds at) {
    posted_.clear();
    schedule_.PostDue(origin_ + at);
    return posted_;
  }
  TickClock::time_point At(milliseconds at) const { return origin_ + at; }

  const TickClock::time_point origin_{milliseconds(7000)};
  bool refuse_ = false;
  std::vector<int> posted_;
  TickSchedule schedule_{[this](int id) {
    posted_.push_back(id);
    return !refuse_;
  }};
};

TEST_F(TickScheduleTest, PostsOnTheGridOfTheStartAndOneTickAtMostWaits) {
  const int id = schedule_.Start(milliseconds(100), origin_);
  EXPECT_EQ(schedule_.NextDue(), At(milliseconds(100)));
  EXPECT_EQ(PostAt(milliseconds(99)), std::vector<int>{});
  EXPECT_EQ(schedule_.Waiting(At(milliseconds(99))), 0);
  // Due but not posted yet counts as waiting, as the posted tick does.
  EXPECT_EQ(schedule_.Waiting(At(milliseconds(100))), 1);
  EXPECT_EQ(PostAt(milliseconds(102)), std::vector<int>{id});
  EXPECT_EQ(schedule_.NextDue(), At(milliseconds(200)));
  EXPECT_EQ(schedule_.Waiting(At(milliseconds(102))), 1);

  // Not taken: the due times at 200 and 300 pass without a second post.
  EXPECT_EQ(PostAt(milliseconds(200)), std::vector<int>{});
  EXPECT_EQ(PostAt(milliseconds(350)), std::vector<int>{});
  EXPECT_EQ(schedule_.Waiting(At(milliseconds(350))), 1);
  EXPECT_TRUE(schedule_.Take(id));
  EXPECT_EQ(schedule_.Waiting(At(milliseconds(350))), 0);
  // Taken between due times: the next comes on the grid, not at once.
  EXPECT_EQ(schedule_.NextDue(), At(milliseconds(400)));
  EXPECT_EQ(PostAt(milliseconds(399)), std::vector<int>{});
  EXPECT_EQ(PostAt(milliseconds(400)), std::vector<int>{id});
  EXPECT_TRUE(schedule_.Take(id));

  // A long hold-up: one tick for all the due times it covered, then the grid.
  EXPECT_EQ(PostAt(milliseconds(1250)), std::vector<int>{id});
  EXPECT_EQ(schedule_.NextDue(), At(milliseconds(1300)));
}

TEST_F(TickScheduleTest, ATickThatCouldNotBePostedIsTriedAgainAtTheNextDueTime) {
  const int id = schedule_.Start(milliseconds(100), origin_);
  refuse_ = true;
  EXPECT_EQ(PostAt(milliseconds(100)), std::vector<int>{id});
  EXPECT_EQ(schedule_.Waiting(At(milliseconds(150))), 0);
  refuse_ = false;
  EXPECT_EQ(PostAt(milliseconds(150)), std::vector<int>{});
  EXPECT_EQ(PostAt(milliseconds(200)), std::vector<int>{id});
}

TEST_F(TickScheduleTest, TimersKeepTheirOwnGridsAndTheWaitIsForTheEarliest) {
  EXPECT_EQ(schedule_.NextDue(), std::nullopt);
  const int slow = schedule_.Start(milliseconds(250), origin_);
  const int fast = schedule_.Start(milliseconds(100), At(milliseconds(30)));
  const int tiny = schedule_.Start(milliseconds(0), At(milliseconds(500)));  // counts as 1 ms
  EXPECT_EQ(schedule_.NextDue(), At(milliseconds(130)));
  EXPECT_EQ(PostAt(milliseconds(130)), std::vector<int>{fast});
  EXPECT_EQ(schedule_.NextDue(), At(milliseconds(230)));
  EXPECT_TRUE(schedule_.Take(fast));
  EXPECT_EQ(PostAt(milliseconds(250)), (std::vector<int>{slow, fast}));
  EXPECT_EQ(schedule_.Waiting(At(milliseconds(250))), 2);
  EXPECT_EQ(schedule_.NextDue(), At(milliseconds(330)));
  schedule_.Stop(slow);
  schedule_.Stop(fast);
  EXPECT_EQ(schedule_.NextDue(), At(milliseconds(501)));
  schedule_.Stop(tiny);
  EXPECT_EQ(schedule_.NextDue(), std::nullopt);
  EXPECT_EQ(PostAt(milliseconds(5000)), std::vector<int>{});
}

TEST_F(TickScheduleTest, GivesFreshIdsAndCallsTicksOfStoppedTimersStale) {
  const int first = schedule_.Start(milliseconds(60000), origin_);
  const int second = schedule_.Start(milliseconds(60000), origin_);
  EXPECT_NE(first, 0);
  EXPECT_NE(first, second);
  EXPECT_TRUE(schedule_.Take(first));
  schedule_.Stop(first);
  EXPECT_FALSE(schedule_.Take(first));
  EXPECT_TRUE(schedule_.Take(second));
  const int third = schedule_.Start(milliseconds(60000), origin_);
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
}

}  // namespace
}  // namespace platform
