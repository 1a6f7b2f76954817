// The real kibra binary natively on a private headless sway, its ticks
// handed out one at a time (hold_the_clock.cpp) while it goes on handling
// the compositor's events: a click paints the cell under the pointer at
// once, the pointer over the window paints its cell on each tick, and a
// pointer that came and went between two ticks paints nothing. Each tick's
// frame is held against the model of the program, fed from the seed that
// the titles give away; the cell is chosen where painting it shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/life_model.h"
#include "tests/support/program_readings.h"
#include "tests/support/snapshot_replay.h"
#include "tests/wayland/headless_sway.h"

namespace e2e {

using namespace support;

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// Where the test's sway rule puts the window's client area, and its size.
constexpr int WindowX = 209, WindowY = 113, WindowWidth = 540, WindowHeight = 400;
constexpr int TickMs = 100;
// Where the pointer waits off the window, its picture clear of the window.
constexpr int PointerAwayX = 980, PointerAwayY = 724;

// The model of the program between two ticks, held apart from the model
// that each case steps on from it.
LifeModel CopyOf(const LifeModel& model) {
  return LifeModel(model.Cells(), model.NextCells(), model.RandomState(), WindowWidth,
                   WindowHeight);
}

class waylandPointerTicks : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    sway_ = HeadlessSway::Start(why, {});
    if (!sway_) GTEST_SKIP() << "Wayland end-to-end test skipped, sway could not start: " << why;
    hold_ = MakeTempFile("clock");
    std::remove(hold_.c_str());
  }

  void TearDown() override {
    if (program_ && HasFailure()) std::cerr << "kibra's output:\n" << program_->Output() << "\n";
    program_.reset();
    for (const char* end : {"", ".ask", ".idle"}) std::remove((hold_ + end).c_str());
  }

  // Starts kibra, the pointer off its window from the start, and waits for
  // the window at its place.
  void StartProgram() {
    ASSERT_TRUE(sway_->MovePointer(PointerAwayX, PointerAwayY)) << "the pointer tool failed";
    std::map<std::string, std::string> env = sway_->ClientEnvironment();
    env["LD_PRELOAD"] = KIBRA_HOLD_THE_CLOCK;
    env["KIBRA_HOLD_THE_CLOCK"] = hold_;
    program_ = ChildProcess::Start({KIBRA_PROGRAM}, env, MakeTempFile("kibra"));
    ASSERT_TRUE(program_) << "could not start " << KIBRA_PROGRAM;
    const auto deadline = SteadyClock::now() + 15s;
    while (SteadyClock::now() < deadline) {
      const std::optional<SwayWindow> window = sway_->Window();
      if (window && window->pid == program_->Pid() && window->x == WindowX &&
          window->y == WindowY) {
        return;
      }
      ASSERT_TRUE(program_->Running()) << "kibra ended: " << program_->Output();
      std::this_thread::sleep_for(20ms);
    }
    FAIL() << "no window of kibra appeared at its place";
  }

  std::optional<Caption> ReadCaption() const {
    const std::optional<SwayWindow> window = sway_->Window();
    return window ? ParseCaption(window->title) : std::nullopt;
  }

  // Lets the clock stand still, `advanceMs` past the moment it stopped.
  void HoldClockAt(int advanceMs) { std::ofstream(hold_) << advanceMs << "\n"; }

  // Waits until the program has handled everything the compositor had sent
  // and every tick its clock has let fall due: two of its blocking waits
  // with nothing left to read, the second after a clock reading that came
  // after the first (hold_the_clock.cpp).
  bool Settle() {
    for (int wait = 0; wait < 2; ++wait) {
      std::remove((hold_ + ".idle").c_str());
      std::ofstream(hold_ + ".ask").put('\n');
      const auto deadline = SteadyClock::now() + 5s;
      while (!std::filesystem::exists(hold_ + ".idle")) {
        if (SteadyClock::now() > deadline || !program_->Running()) return false;
        std::this_thread::sleep_for(2ms);
      }
    }
    return true;
  }

  // The title once it shows `generation` or a later one, read until then.
  std::optional<Caption> CaptionAt(std::int32_t generation) const {
    return support::WaitForGeneration([this] { return ReadCaption(); }, generation, 5s);
  }

  // The client area as the compositor shows it, once it is one of the
  // frames given (the compositor shows a commit on its next frame), or
  // the last one seen.
  std::optional<ScreenImage> ShownFrame(const std::vector<const ScreenImage*>& frames) const {
    std::optional<ScreenImage> shown;
    const auto deadline = SteadyClock::now() + 3s;
    do {
      const std::optional<ScreenImage> output = sway_->Capture();
      if (!output) return std::nullopt;
      shown = Crop(*output, WindowX, WindowY, WindowWidth, WindowHeight);
      for (const ScreenImage* frame : frames) {
        if (Compare(*shown, *frame, WindowWidth, WindowHeight).count == 0) return shown;
      }
      std::this_thread::sleep_for(20ms);
    } while (SteadyClock::now() < deadline);
    return shown;
  }

  // Where the pointer stands over cell (col, row) in the layout: the
  // client pixel (2 col, 2 row), checked against the model's mapping.
  static void PointerOver(CellPosition cell, int& x, int& y) {
    x = WindowX + 2 * cell.col;
    y = WindowY + 2 * cell.row;
    const std::optional<CellPosition> mapped = CellUnderClientPixel(2 * cell.col, 2 * cell.row);
    ASSERT_TRUE(mapped && mapped->col == cell.col && mapped->row == cell.row);
  }

  std::unique_ptr<HeadlessSway> sway_;
  std::optional<ChildProcess> program_;  // declared after the compositor: it ends first
  std::string hold_;
};

// A dead cell near the middle whose painting before the next step changes
// that step's frame: one with live neighbours, each then drawn with one
// more.
std::optional<CellPosition> CellThatShows(const LifeModel& model) {
  LifeModel unpainted = CopyOf(model);
  unpainted.Step();
  for (int ring = 0; ring < 60; ++ring) {
    for (int col = 135 - ring; col <= 135 + ring; ++col) {
      for (int row = 100 - ring; row <= 100 + ring; ++row) {
        if (std::max(std::abs(col - 135), std::abs(row - 100)) != ring) continue;
        if (model.Cells()[col][row].Alive != 0) continue;
        LifeModel painted = CopyOf(model);
        painted.Paint({col, row});
        painted.Step();
        if (Compare(painted.Frame(), unpainted.Frame(), WindowWidth, WindowHeight).count > 0) {
          return CellPosition{col, row};
        }
      }
    }
  }
  return std::nullopt;
}

TEST_F(waylandPointerTicks, AClickPaintsAtOnceAndHoveringOnlyOnTheTicksItSpans) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());

  // The seed, from the draws of six titles, while the pointer is away.
  std::vector<Snapshot> titles;
  for (std::int32_t next = 1; titles.size() < 6;) {
    const std::optional<Caption> caption = CaptionAt(next);
    ASSERT_TRUE(caption) << "no title of generation " << next;
    titles.push_back(Snapshot{caption, std::nullopt});
    next = caption->generation + 3;
  }
  const std::vector<std::uint32_t> seeds = SeedsOf(titles);
  ASSERT_EQ(seeds.size(), 1u) << "the titles' draws fit " << seeds.size() << " seeds";

  // The clock held: no tick comes until the test lets one fall due.
  HoldClockAt(0);
  ASSERT_TRUE(Settle()) << "kibra did not come to a wait with its clock held";
  const std::optional<Caption> held = ReadCaption();
  ASSERT_TRUE(held);
  std::int32_t generation = held->generation;
  LifeModel model = LifeModel::Seeded(seeds.front(), WindowWidth, WindowHeight);
  for (std::int32_t g = 1; g <= generation; ++g) model.Step();
  ASSERT_EQ(model.LastDraw(), held->draw) << "the model is not at the program's generation";
  {
    const std::optional<ScreenImage> shown = ShownFrame({&model.Frame()});
    ASSERT_TRUE(shown) << "grim could not capture the output";
    const FrameDifference difference = Compare(*shown, model.Frame(), WindowWidth, WindowHeight);
    ASSERT_EQ(difference.count, 0) << "generation " << generation << " " << difference.first;
  }

  struct Case {
    const char* name;
    bool click;
    bool leavesBeforeTheTick;
    bool paints;
  };
  const Case cases[] = {
      {"the pointer came and went between two ticks", false, true, false},
      {"a click, the pointer gone before the tick", true, true, true},
      {"the pointer over the cell at the tick", false, false, true},
  };
  int advanceMs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<CellPosition> cell = CellThatShows(model);
    ASSERT_TRUE(cell) << "no cell near the middle whose painting would show";
    int x = 0, y = 0;
    ASSERT_NO_FATAL_FAILURE(PointerOver(*cell, x, y));
    ASSERT_TRUE(sway_->MovePointer(x, y, c.click));
    ASSERT_TRUE(Settle());
    if (c.leavesBeforeTheTick) {
      ASSERT_TRUE(sway_->MovePointer(PointerAwayX, PointerAwayY));
      ASSERT_TRUE(Settle());
    }
    // One tick, and one only.
    advanceMs += TickMs;
    HoldClockAt(advanceMs);
    ASSERT_TRUE(Settle());
    const std::optional<Caption> caption = CaptionAt(generation + 1);
    ASSERT_TRUE(caption) << "no tick came";
    ASSERT_EQ(caption->generation, generation + 1) << "more than one tick came";
    if (!c.leavesBeforeTheTick) {
      // Off the window before the capture, which would show its picture.
      ASSERT_TRUE(sway_->MovePointer(PointerAwayX, PointerAwayY));
      ASSERT_TRUE(Settle());
    }

    LifeModel painted = CopyOf(model), unpainted = CopyOf(model);
    painted.Paint(*cell);
    const std::int32_t paintedLive = painted.Step(), unpaintedLive = unpainted.Step();
    const std::optional<ScreenImage> shown = ShownFrame({&painted.Frame(), &unpainted.Frame()});
    ASSERT_TRUE(shown) << "grim could not capture the output";
    const bool showsPainted =
        Compare(*shown, painted.Frame(), WindowWidth, WindowHeight).count == 0;
    const FrameDifference fromUnpainted =
        Compare(*shown, unpainted.Frame(), WindowWidth, WindowHeight);
    std::cout << c.name << ": cell " << cell->col << ", " << cell->row << " at generation "
              << caption->generation << ", the frame "
              << (showsPainted ? "with it painted"
                               : fromUnpainted.count == 0 ? "without it" : "of neither model")
              << "\n";
    EXPECT_TRUE(showsPainted || fromUnpainted.count == 0)
        << "the frame equals neither model: " << fromUnpainted.first;
    EXPECT_EQ(showsPainted, c.paints) << "cell " << cell->col << ", " << cell->row;
    EXPECT_EQ(caption->live, c.paints ? paintedLive : unpaintedLive);
    const std::optional<Caption> after = ReadCaption();
    EXPECT_TRUE(after && after->generation == generation + 1) << "a tick came unasked";
    if (HasFailure()) return;
    model = std::move(showsPainted ? painted : unpainted);
    ++generation;
  }
}

}  // namespace
}  // namespace e2e
