// TForm1 over the Win32 backend on a real display under Wine
// (form1_on_display_test.sh starts the display and sets the prefix's DPI):
// the window at the scale of the screen, its frames the model's in blocks
// of S x S device pixels as Windows shows them, the pointer read exactly
// where Windows put it, and the space key held down, whose characters carry
// the auto-repeat bit, holding a generation back while the pointer anywhere
// inside a pixel's block paints exactly the cell under that pixel.
//
// KIBRA_TEST_DPI names the DPI the prefix is set to (96 when it is not
// set), KIBRA_TEST_SCALE the scale the window should take there (1).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/Unit1.h"
#include "life/grid.h"
#include "life/random.h"
#include "platform/core/application.h"
#include "platform/core/coordinate_spaces.h"
#include "platform/core/services.h"
#include "platform/memory/memory_backend.h"
#include "platform/win32/testing/win32_probes.h"
#include "platform/win32/win32_backend.h"
#include "tests/support/grid_text.h"
#include "tests/support/life_model.h"

namespace {

using platform::Application;
using platform::Point;

int FromEnvironment(const char* name, int otherwise) {
  const char* named = std::getenv(name);
  return named != nullptr ? std::stoi(named) : otherwise;
}

class Form1OnWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    Application().Initialize(std::make_unique<platform::Win32Backend>());
    Application().SetTitle("[Kibra]");
    Application().CreateForm(Form1);
    const auto tick = Form1->Timer1.OnTimer;
    Form1->Timer1.OnTimer = [this, tick] {
      // Where the tick finds the pointer: the X server's own news of it can
      // still be on the way when a test has just put it elsewhere.
      pointerAtTicks.push_back(platform::GetCursorPos());
      tick();
      ++ticks;
      handled.push_back('T');
    };
    const auto paint = Form1->OnPaint;
    Form1->OnPaint = [this, paint] {
      paint();
      handled.push_back('P');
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

  const std::int32_t S = FromEnvironment("KIBRA_TEST_SCALE", 1);
  int ticks = 0;
  // The handlers run, in order: T a tick, P a repaint.
  std::string handled;
  // The pointer as each tick read it.
  std::vector<Point> pointerAtTicks;
};

TEST_F(Form1OnWin32, ShowsItsWindowAtTheScreensScaleWithTheModelsFramesInBlocks) {
  const platform::win32_test::DpiReport dpi = platform::win32_test::ReportDpi(Backend());
  std::cout << "DPI: GetDpiForWindow " << dpi.Window << ", GetDpiForMonitor " << dpi.Monitor
            << ", GetDeviceCaps(LOGPIXELSX) " << dpi.System << "; awareness " << dpi.Awareness
            << "\n";
  ASSERT_EQ(dpi.Window, FromEnvironment("KIBRA_TEST_DPI", 96))
      << "the prefix is not at the DPI the test was started for (not the program's fault)";
  EXPECT_EQ(platform::win32_test::MainWindowScale(Backend()).Factor, S);

  const platform::Rect client = platform::win32_test::ClientRectOnScreen(Backend());
  const platform::Rect outer = platform::win32_test::OuterRectOnScreen(Backend());
  EXPECT_EQ(client.Right - client.Left, S * 540);
  EXPECT_EQ(client.Bottom - client.Top, S * 400);
  EXPECT_EQ(outer.Left, S * 209);
  EXPECT_EQ(outer.Top, S * 113);
  // The program sees the design's window.
  EXPECT_EQ(Form1->Left(), 209);
  EXPECT_EQ(Form1->Top(), 113);

  // The pointer away from the window paints nothing, mostly; the model
  // paints what each tick found under it.
  platform::win32_test::PlacePointer({0, 0});
  RunUntilTick(1);
  const std::int32_t bufferWidth = BackBuffer->Handle().Width;
  support::LifeModel model(Cells, NextCells, RandomState, bufferWidth, BackBuffer->Handle().Height);
  const std::size_t from = handled.size();
  std::size_t tick = pointerAtTicks.size();
  RunUntilTick(ticks + 3);
  // A repaint between the ticks blends once more, in the model too.
  for (const char what : handled.substr(from)) {
    if (what == 'T') {
      const Point pointer = pointerAtTicks[tick++];
      if (const std::optional<support::CellPosition> cell = support::CellUnderClientPixel(
              pointer.X - Form1->Left() - 4, pointer.Y - Form1->Top() - 24)) {
        model.Paint(*cell);
      }
      model.Step();
    }
    if (what == 'P') model.Repaint();
  }
  const std::vector<std::uint8_t> shown = platform::win32_test::CaptureClientAsShown(Backend());
  ASSERT_EQ(shown.size(), std::size_t{4} * S * 540 * S * 400);
  const std::vector<std::uint8_t>& frame = model.Frame().bytes;
  int wrong = 0;
  for (std::int32_t y = 0; y < S * 400; ++y) {
    for (std::int32_t x = 0; x < S * 540; ++x) {
      const std::uint8_t* want =
          &frame[(static_cast<std::size_t>(y / S) * bufferWidth + x / S) * 4];
      const std::uint8_t* got = &shown[(static_cast<std::size_t>(y) * S * 540 + x) * 4];
      if (!std::equal(want, want + 3, got) && ++wrong <= 5) {
        ADD_FAILURE() << "device pixel " << x << ", " << y << " shows " << int(got[0]) << ","
                      << int(got[1]) << "," << int(got[2]) << ", the model " << int(want[0])
                      << "," << int(want[1]) << "," << int(want[2]);
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "handlers run: " << handled.substr(from);
}

// Moved to a monitor of 96 DPI the window takes scale 1, and back at the
// prefix's DPI the scale it opened at (the largest its screen has room
// for), its picture re-made each time from the logical pixels it showed.
TEST_F(Form1OnWin32, AtAnotherDensityTakesItsScaleWithThePictureRemade) {
  RunUntilTick(2);
  const int dpi = FromEnvironment("KIBRA_TEST_DPI", 96);
  const auto logicalOf = [](const std::vector<std::uint8_t>& device, int scale) {
    std::vector<std::uint8_t> logical(std::size_t{4} * 540 * 400);
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < 540; ++x) {
        const std::uint8_t* from =
            &device[(static_cast<std::size_t>(y) * scale * 540 * scale + x * scale) * 4];
        std::copy(from, from + 3, &logical[(static_cast<std::size_t>(y) * 540 + x) * 4]);
      }
    }
    return logical;
  };
  const std::vector<std::uint8_t> shown =
      logicalOf(platform::win32_test::CaptureClient(Backend()), S);
  for (const auto& [toDpi, scale] : {std::pair{96, 1}, std::pair{dpi, S}}) {
    SCOPED_TRACE(testing::Message() << "to " << toDpi << " DPI");
    const platform::Rect outer = platform::win32_test::OuterRectOnScreen(Backend());
    platform::win32_test::SendDpiChanged(Backend(), toDpi, outer);
    EXPECT_EQ(platform::win32_test::MainWindowScale(Backend()).Factor, scale);
    const platform::Rect client = platform::win32_test::ClientRectOnScreen(Backend());
    EXPECT_EQ(client.Right - client.Left, scale * 540);
    EXPECT_EQ(client.Bottom - client.Top, scale * 400);
    const std::vector<std::uint8_t> device = platform::win32_test::CaptureClient(Backend());
    ASSERT_EQ(device.size(), std::size_t{4} * scale * 540 * scale * 400);
    EXPECT_TRUE(logicalOf(device, scale) == shown) << "the picture was not re-made";
  }
}

TEST_F(Form1OnWin32, ReadsThePointerExactlyWhereWindowsPutIt) {
  // Odd and even columns and rows: a slip of one pixel either way shows.
  const Point places[] = {{211, 137}, {212, 138}, {1, 2}, {749, 511}};
  for (const Point place : places) {
    platform::win32_test::PlacePointer(place);
    EXPECT_EQ(platform::GetCursorPos(), (Point{place.X / S, place.Y / S}))
        << "put at (" << place.X << ", " << place.Y << ")";
  }
}

TEST_F(Form1OnWin32, SpaceHeldDownHoldsAGenerationBackWhileThePointerPaintsItsCell) {
  RunUntilTick(1);
  // An odd column and row: the pointer at the cell's mapped point, and one
  // pixel off in any direction would map to a neighbour; anywhere in that
  // pixel's block on the screen.
  const int col = 135;
  const int row = 101;
  const Point pixel{Form1->Left() + 4 + 2 * col, Form1->Top() + 24 + 2 * row};
  const Point within[] = {{0, 0}, {S - 1, S - 1}, {0, S - 1}, {S - 1, 0}};
  for (const Point inside : within) {
    SCOPED_TRACE(testing::Message() << "screen pixel " << inside.X << ", " << inside.Y
                                    << " into the block");
    ClearGrids();
    platform::win32_test::PlacePointer({S * pixel.X + inside.X, S * pixel.Y + inside.Y});
    const std::int32_t generation = Generation;
    // What Windows sends while space is held: the repeat bit set. Posted
    // before the tick is handled, it comes first.
    platform::win32_test::PostCharacter(Backend(), L' ', true);
    RunUntilTick(ticks + 1);
    EXPECT_EQ(Generation, generation) << "the held space did not hold the generation back";
    for (int c = col - 1; c <= col + 1; ++c) {
      for (int r = row - 1; r <= row + 1; ++r) {
        EXPECT_EQ(Cells[c][r].Alive, c == col && r == row ? 1 : 0)
            << "cell (" << c << ", " << r << ")";
      }
    }
    // Released, the next tick generates again.
    RunUntilTick(ticks + 1);
    EXPECT_EQ(Generation, generation + 1);
    if (S == 1) break;  // one pixel, one place
  }
}

}  // namespace
