// The pointer query failing for a stretch of ticks, then working again,
// through the real TForm1: one error box per failed tick or click with the
// platform's text, the timer ticking throughout, and the grid, Generation,
// SkipTick, the title and the picture untouched until the pointer answers;
// then ordinary ticks, as if nothing had happened.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/form1_fixture.h"

namespace reliability {

using namespace form1_test;
namespace {

struct Failure {
  const char* name;
  int code;
  std::string text;
  std::string box;  // the box's text as the platform shows it
};

void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.name; }

const Failure Failures[] = {
    {"FullStopAppended", 5, "Access is denied", "System Error.  Code: 5.\r\nAccess is denied."},
    {"EndsInAFullStop", 31, "A device attached to the system is not functioning.",
     "System Error.  Code: 31.\r\nA device attached to the system is not functioning."},
    // A text ending in ム (0x83 0x80), whose trail byte sorts above the full
    // stop only when read unsigned.
    {"EndsInACp932Character", 1460, "\x83\x5E\x83\x43\x83\x80",
     "System Error.  Code: 1460.\r\n\x83\x5E\x83\x43\x83\x80."},
};

class PointerFailureStretch : public Form1OverMemory,
                              public testing::WithParamInterface<Failure> {};

TEST_P(PointerFailureStretch, EachFailedTickShowsOneBoxAndChangesNothingElse) {
  const Failure& failure = GetParam();
  Tick();
  Tick();
  // The pointer rests on a dead cell, which a working tick would paint.
  Cells[100][100].Alive = 0;
  backend->SetCursorPos(ScreenPointOfCell(100, 100));
  ReferenceTicks reference;
  const std::int32_t generation = Generation;
  const std::vector<std::uint8_t> picture = BackBufferBytes();
  const std::size_t titles = backend->WindowTitles().size();
  const std::size_t frames = backend->Frames().size();
  const std::vector<platform::RunningTimer> timers = backend->RunningTimers();
  const std::uint32_t randomState = RandomState;
  const int reads = backend->CursorReads();

  backend->FailCursorReads(failure.code, failure.text, platform::MemoryBackend::UntilCleared);
  Post(' ');  // held until a tick gets past the pointer
  constexpr int FailedTicks = 60;
  int clicks = 0;
  for (int tick = 1; tick <= FailedTicks; ++tick) {
    SCOPED_TRACE(testing::Message() << "failed tick " << tick);
    Tick();  // the timer still ticks, and no tick is left waiting
    if (tick % 10 == 0) {
      Click();
      ++clicks;
    }
    ASSERT_EQ(backend->ErrorBoxes().size(), static_cast<std::size_t>(tick + clicks));
    EXPECT_EQ(backend->ErrorBoxes().back(), (platform::ErrorBoxRecord{"[Kibra]", failure.box}));
  }
  // Each handler ended at its first reading.
  EXPECT_EQ(backend->CursorReads(), reads + FailedTicks + clicks);
  EXPECT_EQ(backend->RunningTimers(), timers);
  EXPECT_EQ(Generation, generation);
  EXPECT_TRUE(SkipTick);
  EXPECT_TRUE(reference.CellsMatch()) << "a failed tick changed Cells";
  EXPECT_TRUE(reference.NextAliveMatches()) << "a failed tick changed NextCells";
  EXPECT_EQ(RandomState, randomState);
  EXPECT_EQ(backend->WindowTitles().size(), titles);
  EXPECT_EQ(backend->Frames().size(), frames);
  EXPECT_TRUE(BackBufferBytes() == picture) << "a failed tick drew";

  // The pointer answers again: the held-back tick only paints, then the
  // ticks run as ever, painting the cell under the pointer first.
  backend->ClearCursorFailure();
  Tick();
  reference.Paint(std::pair{100, 100});
  EXPECT_FALSE(SkipTick);
  EXPECT_EQ(Generation, generation);
  EXPECT_TRUE(reference.CellsMatch());

  std::vector<std::int32_t> live;
  for (int tick = 0; tick < 5; ++tick) {
    Tick();
    live.push_back(reference.Step(std::pair{100, 100}));
    ASSERT_TRUE(reference.CellsMatch()) << "tick " << tick << " after the failures";
    ASSERT_TRUE(reference.NextAliveMatches()) << "tick " << tick << " after the failures";
  }
  EXPECT_EQ(Generation, generation + 5);
  EXPECT_TRUE(BackBufferBytes() == reference.Frame()) << "the last frame is not the expected one";
  EXPECT_EQ(backend->ErrorBoxes().size(), static_cast<std::size_t>(FailedTicks + clicks));
  EXPECT_EQ(backend->Frames().size(), frames + 5);
  ASSERT_EQ(backend->WindowTitles().size(), titles + 5);
  // The titles draw their random numbers where they would have without the failures.
  const std::uint32_t after = RandomState;
  RandomState = randomState;
  for (int tick = 0; tick < 5; ++tick) {
    EXPECT_EQ(backend->WindowTitles()[titles + tick],
              ComposeCaption(live[tick], generation + 1 + tick));
  }
  EXPECT_EQ(RandomState, after);
}

INSTANTIATE_TEST_SUITE_P(Failures, PointerFailureStretch, testing::ValuesIn(Failures),
                         [](const testing::TestParamInfo<Failure>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace reliability
