// Bad input to the main window's entries, through the real TForm1: key
// presses of every character, the pointer far off every edge of the screen
// (so far that the offset from the window overflows 32 bits), and a back
// buffer without pixels. Nothing may crash, and nothing may change but what
// the reference step says: the grids, the back buffer's size, format and
// every one of its bytes are checked after each case. (BlendRect and
// ClipToSurface with any arguments are covered by the surface tests' table
// of extremes and the blend fuzz target; writes past the grids or the
// pixels are caught by AddressSanitizer in the sanitizer suite.)

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <optional>
#include <vector>

#include "tests/support/form1_fixture.h"

namespace reliability {

using namespace form1_test;
namespace {

using BadInput = Form1OverMemory;

void ExpectBackBufferIntact(const std::vector<std::uint8_t>& bytes,
                            const std::vector<std::uint8_t>& expected) {
  ASSERT_NE(BackBuffer, nullptr);
  EXPECT_EQ(BackBuffer->Width(), BackBufferWidth);
  EXPECT_EQ(BackBuffer->Height(), BackBufferHeight);
  EXPECT_EQ(BackBuffer->GetPixelFormat(), platform::PixelFormat::pf32bit);
  EXPECT_TRUE(bytes == expected) << "the back buffer holds another picture";
}

TEST_F(BadInput, EveryCharacterButTheSpaceIsIgnored) {
  ReferenceTicks reference;
  std::int32_t generation = Generation;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(testing::Message() << "character " << code);
    char key = static_cast<char>(code);
    Form1->FormKeyPress(key);
    EXPECT_EQ(key, static_cast<char>(code)) << "the character is passed on unchanged";
    EXPECT_EQ(SkipTick, code == ' ');
    SkipTick = false;

    Post(static_cast<char>(code));
    Tick();
    if (code == ' ') {
      reference.Paint(std::nullopt);
    } else {
      reference.Step();
      ++generation;
    }
    ASSERT_EQ(Generation, generation);
    ASSERT_TRUE(reference.CellsMatch());
    ASSERT_TRUE(reference.NextAliveMatches());
  }
  ExpectBackBufferIntact(BackBufferBytes(), reference.Frame());
  EXPECT_TRUE(backend->ErrorBoxes().empty());
}

TEST_F(BadInput, APointerFarOffEveryEdgePaintsNothing) {
  constexpr std::int32_t Min = INT_MIN, Max = INT_MAX;
  // The window's highest position that the in-memory backend can hold: its
  // outer rectangle ends at INT_MAX.
  constexpr platform::ScreenPoint Highest{Max - BackBufferWidth, Max - BackBufferHeight};
  struct Case {
    const char* what;
    platform::ScreenPoint window;
    platform::ScreenPoint pointer;
  };
  const Case cases[] = {
      {"far left", {WindowLeft, WindowTop}, {Min, WindowTop + 100}},
      {"far right", {WindowLeft, WindowTop}, {Max, WindowTop + 100}},
      {"far above", {WindowLeft, WindowTop}, {WindowLeft + 100, Min}},
      {"far below", {WindowLeft, WindowTop}, {WindowLeft + 100, Max}},
      {"top left corner", {WindowLeft, WindowTop}, {Min, Min}},
      {"top right corner", {WindowLeft, WindowTop}, {Max, Min}},
      {"bottom left corner", {WindowLeft, WindowTop}, {Min, Max}},
      {"bottom right corner", {WindowLeft, WindowTop}, {Max, Max}},
      // pointer - window beyond +2^31 and below -2^31
      {"offset above 2^31", {-1000, -1000}, {Max, Max}},
      {"offset of 2^32 - 1", {Min, Min}, {Max, Max}},
      {"offset below -2^31", {1000, 1000}, {Min, Min}},
      {"offset of -2^32", Highest, {Min, Min}},
      {"window high, pointer above it", Highest, {Highest.X + 100, 0}},
      {"window far up and left, pointer left of the grid", {Min, Min}, {Min + 2, Min + 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearGrids();
    backend->MoveMainWindow(c.window);
    backend->SetCursorPos(c.pointer);
    Click();
    EXPECT_EQ(LiveCellsInGrid(), 0) << "a click painted";
    const std::int32_t generation = Generation;
    Tick();
    EXPECT_EQ(LiveCellsInGrid(), 0) << "a tick painted";
    EXPECT_EQ(Generation, generation + 1);
    ExpectBackBufferIntact(BackBufferBytes(),
                           std::vector<std::uint8_t>(std::size_t{BackBufferWidth} *
                                                         BackBufferHeight * 4,
                                                     0));
  }
  // Only the difference matters: a window far up and left still maps its
  // own cells, here the last paintable one.
  ClearGrids();
  backend->MoveMainWindow({Min, Min});
  backend->SetCursorPos({Min + 4 + 2 * (MaxCol - 1), Min + 24 + 2 * (MaxRow - 1)});
  Click();
  EXPECT_EQ(LiveCellsInGrid(), 1);
  EXPECT_TRUE(IsLive(Cells[MaxCol - 1][MaxRow - 1]));
  EXPECT_TRUE(backend->ErrorBoxes().empty());
}

// A back buffer without pixels draws nothing and copies nothing, while the
// grid and the title still advance.
TEST_F(BadInput, ABackBufferWithoutPixelsDrawsNothing) {
  Tick();
  BackBuffer->SetWidth(0);
  ReferenceTicks reference;
  const std::size_t frames = backend->Frames().size();
  const std::size_t titles = backend->WindowTitles().size();
  for (int tick = 0; tick < 3; ++tick) {
    Tick();
    reference.Step();
    Paint();
  }
  EXPECT_TRUE(reference.CellsMatch());
  EXPECT_EQ(Generation, 4);
  EXPECT_EQ(backend->WindowTitles().size(), titles + 3);
  EXPECT_EQ(backend->Frames().size(), frames) << "nothing is copied from an empty buffer";
  EXPECT_EQ(BackBuffer->Width(), 0);
  EXPECT_EQ(BackBuffer->Height(), BackBufferHeight);
  EXPECT_FALSE(BackBuffer->HasPixels());
  EXPECT_TRUE(backend->ErrorBoxes().empty());
}

}  // namespace
}  // namespace reliability
