// TForm1 over the Win32 backend on a real display under Wine
// (form1_on_display_test.sh starts the display): the pointer read exactly
// where Windows put it, and the space key held down, whose characters carry
// the auto-repeat bit, holding a generation back while the pointer paints
// exactly the cell under it.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/Unit1.h"
#include "life/grid.h"
#include "platform/core/application.h"
#include "platform/core/services.h"
#include "platform/memory/memory_backend.h"
#include "platform/win32/testing/win32_probes.h"
#include "platform/win32/win32_backend.h"
#include "tests/support/grid_text.h"

namespace {

using platform::Application;
using platform::Point;

class Form1OnWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    Application().Initialize(std::make_unique<platform::Win32Backend>());
    Application().SetTitle("[Kibra]");
    Application().CreateForm(Form1);
    const auto tick = Form1->Timer1.OnTimer;
    Form1->Timer1.OnTimer = [this, tick] {
      tick();
      ++ticks;
    };
  }
  void TearDown() override {
    Form1.reset();
    BackBuffer.reset();
    platform::UseMemoryBackend();  // the application lets go of the backend
  }

  platform::Win32Backend& Backend() {
    return static_cast<platform::Win32Backend&>(Application().GetBackend());
  }
  // Runs the message loop until `count` ticks in all have been handled.
  void RunUntilTick(int count) {
    const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ticks < count) {
      ASSERT_LT(std::chrono::steady_clock::now(), due) << "tick " << count << " never came";
      Application().ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  int ticks = 0;
};

TEST_F(Form1OnWin32, ReadsThePointerExactlyWhereWindowsPutIt) {
  // Odd and even columns and rows: a slip of one pixel either way shows.
  const Point places[] = {{211, 137}, {212, 138}, {1, 2}, {749, 511}};
  for (const Point place : places) {
    platform::win32_test::PlacePointer(place);
    EXPECT_EQ(platform::GetCursorPos(), place) << "put at (" << place.X << ", " << place.Y << ")";
  }
}

TEST_F(Form1OnWin32, SpaceHeldDownHoldsAGenerationBackWhileThePointerPaintsItsCell) {
  RunUntilTick(1);
  ClearGrids();
  // An odd column and row: the pointer at the cell's mapped point, and one
  // pixel off in any direction would map to a neighbour.
  const int col = 135;
  const int row = 101;
  platform::win32_test::PlacePointer(
      {Form1->Left() + 4 + 2 * col, Form1->Top() + 24 + 2 * row});
  const std::int32_t generation = Generation;
  // What Windows sends while space is held: the repeat bit set. Posted
  // before the tick is handled, it comes first.
  platform::win32_test::PostCharacter(Backend(), L' ', true);
  RunUntilTick(ticks + 1);
  EXPECT_EQ(Generation, generation) << "the held space did not hold the generation back";
  for (int c = col - 1; c <= col + 1; ++c) {
    for (int r = row - 1; r <= row + 1; ++r) {
      EXPECT_EQ(Cells[c][r].Alive, c == col && r == row ? 1 : 0) << "cell (" << c << ", " << r << ")";
    }
  }
  // Released, the next tick generates again.
  RunUntilTick(ticks + 1);
  EXPECT_EQ(Generation, generation + 1);
}

}  // namespace
