// Frames drawn as changes: the real tick over the in-memory window, which
// writes only the squares whose look changed, against the model, which
// clears and draws every frame whole. Every pixel of the back buffer must
// match after every tick, through repaints, held-back ticks, painted cells
// and cells on the last column and row.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "app/Unit1.h"
#include "life/grid.h"
#include "tests/support/form1_fixture.h"
#include "tests/support/grid_text.h"

namespace {

using form1_test::BackBufferHeight;
using form1_test::BackBufferWidth;
using form1_test::ScreenPointOfCell;

class FrameChanges : public form1_test::Form1OverMemory {
 protected:
  // The pixel at (x, y) of the back buffer, as 4 bytes.
  std::uint32_t PixelAt(int x, int y) const {
    std::uint32_t pixel;
    std::memcpy(&pixel, BackBuffer->PixelData() + (static_cast<std::size_t>(y) * BackBufferWidth + x) * 4, 4);
    return pixel;
  }
  void SetPixel(int x, int y, std::uint32_t pixel) {
    BackBuffer->AwaitWritable();
    std::memcpy(BackBuffer->PixelData() + (static_cast<std::size_t>(y) * BackBufferWidth + x) * 4, &pixel, 4);
  }
};

// The picture of every tick equals the model's whole frame, from the first
// (a black picture, every cell dead before it) on, whatever happens between.
TEST_F(FrameChanges, EveryFrameIsTheWholeFramesPicture) {
  // Cells on the last column and row live from the start, beside the soup.
  for (int row = 0; row <= MaxRow; row += 3) Cells[MaxCol][row].Alive = 1;
  for (int col = 0; col <= MaxCol; col += 2) Cells[col][MaxRow].Alive = 1;
  PlacePattern(MaxCol - 1, MaxRow - 1, {"OO", "OO"});
  form1_test::ReferenceTicks reference;
  for (int tick = 1; tick <= 40; ++tick) {
    SCOPED_TRACE(tick);
    std::optional<std::pair<int, int>> painted;
    if (tick % 3 == 0) {
      painted = {5 + (tick * 37) % 250, 5 + (tick * 11) % 180};
      backend->SetCursorPos(ScreenPointOfCell(painted->first, painted->second));
    } else {
      backend->SetCursorPos({0, 0});
    }
    if (tick % 7 == 0) {
      // Held back: only the painting; the picture stays as it was.
      const std::vector<std::uint8_t> before = BackBufferBytes();
      Post(' ');
      Tick();
      reference.Paint(painted);
      EXPECT_TRUE(BackBufferBytes() == before) << "a held-back tick wrote the picture";
      continue;
    }
    const std::int32_t live = reference.Step(painted);
    Tick();
    ASSERT_TRUE(reference.CellsMatch());
    const std::vector<std::uint8_t> got = BackBufferBytes();
    ASSERT_TRUE(got == reference.Frame()) << "the picture differs from the whole frame";
    EXPECT_NE(backend->WindowTitles().back().find(std::to_string(live) + "p]"), std::string::npos);
  }
}

// A repaint blends over the picture, once per repaint; the squares it
// touched are written again by the next tick.
TEST_F(FrameChanges, RepaintsBlendOverThePictureAndTheNextTickRedrawsThem) {
  form1_test::ReferenceTicks reference;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    reference.Step();
    Tick();
    ASSERT_TRUE(BackBufferBytes() == reference.Frame());
    const int repaints = round % 3;  // none, one, two
    for (int i = 0; i < repaints; ++i) {
      Paint();
      reference.Repaint();
    }
    ASSERT_TRUE(BackBufferBytes() == reference.Frame()) << repaints << " repaints";
  }
  reference.Step();
  Tick();
  EXPECT_TRUE(BackBufferBytes() == reference.Frame());
}

// A tick writes the squares whose look changed and nothing else: a stable
// block is not written again, and a pixel changed behind the tick's back in
// a square that stays black stays changed until the picture is announced as
// replaced.
TEST_F(FrameChanges, OnlyChangedSquaresAreWrittenUntilThePictureIsReplaced) {
  ClearGrids();
  PlacePattern(20, 20, {"OO", "OO"});
  PlacePattern(100, 50, {"OOO"});  // a blinker: its squares change every tick
  Tick();
  const std::uint32_t blockPixel = PixelAt(40, 40);
  EXPECT_NE(blockPixel, PixelAt(0, 0));
  SetPixel(300, 300, 0x12345678u);  // in the square of a dead cell
  SetPixel(41, 41, 0x0u);           // in the block's square
  for (int tick = 0; tick < 3; ++tick) Tick();
  EXPECT_EQ(PixelAt(300, 300), 0x12345678u) << "a square that kept its look was written";
  EXPECT_EQ(PixelAt(41, 41), 0x0u) << "a square that kept its look was written";
  EXPECT_NE(PixelAt(2 * 101, 2 * 49), PixelAt(0, 0)) << "the blinker's vertical phase is shown";

  Form1->PictureReplaced();
  Tick();
  EXPECT_EQ(PixelAt(300, 300), PixelAt(0, 0));
  EXPECT_EQ(PixelAt(41, 41), blockPixel);
}

}  // namespace
