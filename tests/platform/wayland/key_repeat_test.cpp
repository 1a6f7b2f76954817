// The repeats of a held key, which a Wayland client makes itself: the
// first after the delay, then one an interval, none after the release,
// and none caught up after a busy spell.

#include <gtest/gtest.h>

#include "platform/wayland/wayland_keyboard.h"

namespace {

using namespace std::chrono_literals;
using platform::KeyRepeat;
using platform::RepeatClock;

constexpr std::uint32_t Space = 65;
const RepeatClock::time_point Start{};

TEST(waylandKeyRepeat, FirstAfterTheDelayThenAtTheRate) {
  KeyRepeat repeat;
  repeat.Configure(25, 600);  // 40 ms apart
  repeat.Press(Space, Start);
  ASSERT_EQ(repeat.NextDue(), Start + 600ms);
  EXPECT_EQ(repeat.TakeDue(Start + 599ms), std::nullopt);
  EXPECT_EQ(repeat.TakeDue(Start + 600ms), Space);
  EXPECT_EQ(repeat.NextDue(), Start + 640ms);
  EXPECT_EQ(repeat.TakeDue(Start + 639ms), std::nullopt);
  EXPECT_EQ(repeat.TakeDue(Start + 641ms), Space);
  EXPECT_EQ(repeat.NextDue(), Start + 680ms);
}

TEST(waylandKeyRepeat, ABusySpellIsNotCaughtUp) {
  KeyRepeat repeat;
  repeat.Configure(25, 600);
  repeat.Press(Space, Start);
  // 10 repeats fell due by 1 s: one is typed, and the next keeps the grid.
  EXPECT_EQ(repeat.TakeDue(Start + 1000ms), Space);
  EXPECT_EQ(repeat.TakeDue(Start + 1000ms), std::nullopt);
  EXPECT_EQ(repeat.NextDue(), Start + 1040ms);
}

TEST(waylandKeyRepeat, ReleaseOrLeaveStopsItAndAnotherKeysReleaseDoesNot) {
  KeyRepeat repeat;
  repeat.Configure(25, 600);
  repeat.Press(Space, Start);
  repeat.Release(Space + 1);
  EXPECT_TRUE(repeat.NextDue());
  repeat.Release(Space);
  EXPECT_EQ(repeat.NextDue(), std::nullopt);
  EXPECT_EQ(repeat.TakeDue(Start + 10s), std::nullopt);

  repeat.Press(Space, Start);
  repeat.Release(std::nullopt);  // the keyboard left the window
  EXPECT_EQ(repeat.NextDue(), std::nullopt);
}

TEST(waylandKeyRepeat, RateZeroMeansNoRepeats) {
  KeyRepeat repeat;
  repeat.Press(Space, Start);
  repeat.Configure(0, 600);  // also stops one under way
  EXPECT_EQ(repeat.NextDue(), std::nullopt);
  repeat.Press(Space, Start);
  EXPECT_EQ(repeat.NextDue(), std::nullopt);
  repeat.Configure(50, 200);
  repeat.Press(Space, Start);
  EXPECT_EQ(repeat.NextDue(), Start + 200ms);
  EXPECT_EQ(repeat.TakeDue(Start + 200ms), Space);
  EXPECT_EQ(repeat.NextDue(), Start + 220ms);
}

}  // namespace
