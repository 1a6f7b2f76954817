// The real TForm1 on a window shown at a whole-number scale: the program
// sees the window it sees at scale 1, the screen shows it S times larger,
// the pointer anywhere in a pixel's block paints what that pixel paints,
// and every frame is the scale-1 frame made of S x S blocks.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include "app/Unit1.h"
#include "life/grid.h"
#include "platform/memory/memory_backend.h"
#include "tests/support/form1_fixture.h"

namespace {

using namespace form1_test;
using platform::MemoryBackend;
using platform::Scale;
using platform::ScreenPoint;
using platform::ScreenRect;

struct ScaleChoice {
  const char* name;
  Scale system;
  platform::ScaleRequest requested;
  Scale shown;
};

void PrintTo(const ScaleChoice& choice, std::ostream* out) { *out << choice.name; }

const ScaleChoice Choices[] = {
    {"SystemTwo", Scale{2}, std::nullopt, Scale{2}},
    {"RequestedThree", Scale{1}, Scale{3}, Scale{3}},
    {"RequestedTwoOverSystemThree", Scale{3}, Scale{2}, Scale{2}},
};

class ScaledWindow : public Form1OverMemory, public testing::WithParamInterface<ScaleChoice> {
 protected:
  ScaledWindow() {
    systemScale = GetParam().system;
    requestedScale = GetParam().requested;
  }
  std::int32_t S() const { return GetParam().shown.Factor; }
};

TEST_P(ScaledWindow, TheProgramSeesItsWindowAsAtScaleOneAndTheScreenSTimesThat) {
  EXPECT_EQ(backend->MainWindowScale(), GetParam().shown);
  EXPECT_EQ(Form1->Left(), WindowLeft);
  EXPECT_EQ(Form1->Top(), WindowTop);
  EXPECT_EQ(Form1->Width(), BackBufferWidth);
  EXPECT_EQ(Form1->Height(), BackBufferHeight);
  EXPECT_EQ(Form1->ClientWidth(), 540);
  EXPECT_EQ(Form1->ClientHeight(), 400);
  EXPECT_EQ(BackBuffer->Width(), BackBufferWidth);
  EXPECT_EQ(BackBuffer->Height(), BackBufferHeight);
  EXPECT_EQ(backend->MainWindowScreenRect(),
            (ScreenRect{S() * WindowLeft, S() * WindowTop, S() * (WindowLeft + BackBufferWidth),
                        S() * (WindowTop + BackBufferHeight)}));
}

// Pointer places as offsets from the window's logical outer corner, and the
// cell each paints at scale 1.
struct PointerCase {
  std::int32_t dx, dy;
  bool paints;
  int col, row;
};
const PointerCase PointerCases[] = {
    {4, 24, true, 0, 0},
    {5, 24, true, 0, 0},  // 2.5 columns round to 2
    {7, 24, true, 2, 0},  // 3.5 to 4
    {4, 25, true, 0, 0},  // 12.5 rows to 12
    {4, 27, true, 0, 2},  // 13.5 to 14
    {3, 23, true, 0, 0},  // 1.5 and 11.5 round up
    {6, 26, true, 1, 1},
    {9, 31, true, 2, 4},  // an odd column and row: 4.5 to 4, 15.5 to 16
    {4 + 2 * 37 + 1, 24 + 2 * 51 + 1, true, 38, 52},
    {4 + 2 * 269, 24 + 2 * 199, true, 269, 199},
    {4 + 2 * 270, 24, false, 0, 0},  // the last column
    {4, 24 + 2 * 200, false, 0, 0},  // the last row
    {2, 24, false, 0, 0},            // column -1
    {4, 22, false, 0, 0},            // row -1
};

TEST_P(ScaledWindow, ThePointerAnywhereInAPixelsBlockPaintsWhatThatPixelPaints) {
  // The start position, and a window dragged up and left of the screen's
  // origin to a screen pixel inside a block: its logical corner is the
  // block's, rounded down on the negative side.
  const ScreenPoint corners[] = {{S() * WindowLeft, S() * WindowTop},
                                 {-50 * S() - 1, -30 * S() - (S() - 1)}};
  for (const ScreenPoint corner : corners) {
    backend->MoveMainWindow(corner);
    const std::int32_t left = Form1->Left();
    const std::int32_t top = Form1->Top();
    if (corner.X < 0) {
      EXPECT_EQ(left, -51);
      EXPECT_EQ(top, -31);
    }
    for (const PointerCase& c : PointerCases) {
      // The block's first device pixel, its last and one inside.
      for (const std::int32_t within : {0, S() - 1, S() / 2}) {
        SCOPED_TRACE(testing::Message() << "window " << corner.X << "," << corner.Y << ", pixel "
                                        << c.dx << "," << c.dy << " + " << within);
        std::memset(Cells, 0, sizeof(Cells));
        backend->SetCursorPos(
            {S() * (left + c.dx) + within, S() * (top + c.dy) + (S() - 1 - within)});
        Click();
        ASSERT_EQ(LiveCellsInGrid(), c.paints ? 1 : 0);
        if (c.paints) {
          ASSERT_TRUE(IsLive(Cells[c.col][c.row]));
        }
      }
    }
  }
}

// Every device pixel of the frame shown is the model's pixel of its block,
// the fourth byte cleared.
void ExpectBlocksOf(const std::vector<std::uint8_t>& model, const platform::CopiedFrame& shown,
                    std::int32_t s) {
  ASSERT_EQ(shown.Width, 540 * s);
  ASSERT_EQ(shown.Height, 400 * s);
  int wrong = 0;
  for (std::int32_t y = 0; y < shown.Height; ++y) {
    for (std::int32_t x = 0; x < shown.Width; ++x) {
      const std::uint8_t* want =
          &model[(static_cast<std::size_t>(y / s) * BackBufferWidth + x / s) * 4];
      const std::uint8_t* got = &shown.Pixels[(static_cast<std::size_t>(y) * shown.Width + x) * 4];
      if ((std::memcmp(want, got, 3) != 0 || got[3] != 0) && ++wrong <= 5) {
        ADD_FAILURE() << "device pixel " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_P(ScaledWindow, EveryFrameIsTheModelsFrameInBlocksOfSBySPixels) {
  ReferenceTicks reference;
  for (int tick = 0; tick < 3; ++tick) {
    SCOPED_TRACE(testing::Message() << "tick " << tick + 1);
    Tick();
    reference.Step();
    ASSERT_TRUE(reference.CellsMatch());
    ExpectBlocksOf(reference.Frame(), backend->Frames().back(), S());
  }
  // A repaint blends once more over the frame as it stands.
  Paint();
  ExpectBlocksOf(BackBufferBytes(), backend->Frames().back(), S());
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledWindow, testing::ValuesIn(Choices),
                         [](const testing::TestParamInfo<ScaleChoice>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
