// The real TForm1 driven through the in-memory platform: creation, ticks,
// pointer painting, the space key, clicks, repaints and the error box.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "app/caption.h"
#include "life/random.h"
#include "life/step.h"
#include "platform/core/application.h"
#include "platform/memory/memory_backend.h"
#include "tests/reference/reference_step.h"
#include "tests/support/form1_fixture.h"
#include "tests/support/grid_text.h"

namespace {

using namespace form1_test;
using platform::Application;
using platform::MemoryBackend;
using platform::ScreenPoint;

constexpr std::uint32_t SeedAt032545678 = 12345678u;  // 03:25:45.678 UTC

// A pixel of a frame blended once onto black with the cell colour.
std::uint8_t OnBlack(std::uint8_t neighbours) {
  const unsigned alpha = (neighbours * 200u) % 256u;
  return static_cast<std::uint8_t>((255u * alpha) >> 8);
}

class MainWindow : public Form1OverMemory {
 protected:
  // An empty board to place patterns on, keeping the generator as created.
  void EmptyBoard() { std::memset(Cells, 0, sizeof(Cells)); }
};

TEST_F(MainWindow, CreationSeedsTheGridAndShowsBlack) {
  EXPECT_EQ(backend->ApplicationTitle(), "[Kibra]");
  EXPECT_EQ(backend->WindowTitles(), std::vector<std::string>{"Form1"});
  EXPECT_EQ(Form1->Left(), WindowLeft);
  EXPECT_EQ(Form1->Top(), WindowTop);
  EXPECT_EQ(Form1->Width(), 540 + MemoryBackend::FrameLeft + MemoryBackend::FrameRight);
  EXPECT_EQ(Form1->Height(), 400 + MemoryBackend::FrameTop + MemoryBackend::FrameBottom);
  EXPECT_TRUE(Form1->KeyPreview);
  ASSERT_NE(BackBuffer, nullptr);
  EXPECT_EQ(BackBuffer->Width(), Form1->Width());
  EXPECT_EQ(BackBuffer->Height(), Form1->Height());
  EXPECT_EQ(BackBuffer->GetPixelFormat(), platform::PixelFormat::pf32bit);
  EXPECT_EQ(Generation, 0);
  ASSERT_EQ(backend->RunningTimers().size(), 1u);
  EXPECT_EQ(backend->RunningTimers()[0].IntervalMs, 100);

  // Seeded from the clock's milliseconds of the day, column by column.
  RandomState = SeedAt032545678;
  for (int c = 0; c <= MaxCol; ++c) {
    for (int r = 0; r <= MaxRow; ++r) {
      ASSERT_EQ(Cells[c][r].Alive, RandomBelow(2)) << c << "," << r;
      ASSERT_EQ(Cells[c][r].Neighbours, 0) << c << "," << r;
    }
  }

  // Every count is still 0, so a repaint blends every live cell invisibly.
  Paint();
  ASSERT_EQ(backend->Frames().size(), 1u);
  const platform::CopiedFrame& frame = backend->Frames().back();
  EXPECT_EQ(frame.Width, 540);
  EXPECT_EQ(frame.Height, 400);
  for (std::uint8_t byte : frame.Pixels) ASSERT_EQ(byte, 0);
  EXPECT_EQ(backend->WindowTitles().size(), 1u);
}

TEST_F(MainWindow, FirstTickShowsTheSoupShadedByItsCounts) {
  static CellGrid before, next;
  std::memcpy(before, Cells, sizeof(Cells));
  const std::uint32_t stateAfterSeed = RandomState;
  Tick();

  // The plain step from the same cells gives the counts to expect.
  ReferenceCountPass(before, next);
  std::int32_t live = 0;
  std::vector<std::uint8_t> expected(540 * 400 * 4, 0);
  ReferenceDrawAndCommitPass(before, next, [&](int c, int r, std::uint8_t n) {
    ++live;
    for (int y = 2 * r; y < 2 * r + 2; ++y) {
      for (int x = 2 * c; x < 2 * c + 2; ++x) {
        if (x >= 540 || y >= 400) continue;  // the last column and row lie outside
        std::uint8_t* p = &expected[(static_cast<std::size_t>(y) * 540 + x) * 4];
        p[0] = OnBlack(n);  // blue
        p[1] = OnBlack(n);  // green
        p[2] = 0;           // red
      }
    }
  });
  EXPECT_EQ(std::memcmp(Cells, before, sizeof(Cells)), 0) << "the grid did not step as expected";
  EXPECT_EQ(Generation, 1);

  RandomState = stateAfterSeed;
  const std::string title = ComposeCaption(live, 1);
  ASSERT_EQ(backend->WindowTitles().size(), 2u);
  EXPECT_EQ(backend->WindowTitles().back(), title);

  ASSERT_EQ(backend->Frames().size(), 1u);
  const std::vector<std::uint8_t>& got = backend->Frames().back().Pixels;
  ASSERT_EQ(got.size(), expected.size());
  int wrong = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (i % 4 == 3) continue;  // the fourth byte is never shown
    if (got[i] != expected[i] && ++wrong <= 5) {
      ADD_FAILURE() << "pixel " << (i / 4) % 540 << "," << (i / 4) / 540 << " byte " << i % 4
                    << ": " << int(got[i]) << " instead of " << int(expected[i]);
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(MainWindow, PointerPaintsBeforeTheCountOfTheSameTick) {
  EmptyBoard();
  PlacePattern(50, 50, {"OO"});
  backend->SetCursorPos(ScreenPointOfCell(52, 50));
  Tick();
  // The painted cell completed a line of three, which turned.
  EXPECT_EQ(GridWindow(50, 49, 3, 3), Lines({".O.", ".O.", ".O."}));
  // It was counted and drawn in that same tick: three live cells visited.
  EXPECT_EQ(backend->WindowTitles().back().substr(CaptionScorePrefix.size(), 3), "3p]");
  EXPECT_EQ(Cells[51][50].Neighbours, 2);
}

TEST_F(MainWindow, PointerReadsColumnFromTheFirstReadingAndRowFromTheSecond) {
  EmptyBoard();
  backend->QueueCursorPos(ScreenPointOfCell(30, 0));   // only its X is used
  backend->QueueCursorPos(ScreenPointOfCell(199, 40)); // only its Y is used
  Click();
  EXPECT_EQ(backend->CursorReads(), 2);
  EXPECT_EQ(LiveCellsInGrid(), 1);
  EXPECT_TRUE(IsLive(Cells[30][40]));
}

TEST_F(MainWindow, PointerFollowsTheWindowAndStaysInsideTheBounds) {
  struct Case {
    const char* what;
    ScreenPoint window;
    ScreenPoint pointer;
    bool paints;
    int col, row;
  };
  const Case cases[] = {
      {"start position", {WindowLeft, WindowTop}, ScreenPointOfCell(7, 9), true, 7, 9},
      {"after a drag", {600, 20}, {600 + 4 + 2 * 7, 20 + 24 + 2 * 9}, true, 7, 9},
      {"last column", {WindowLeft, WindowTop}, ScreenPointOfCell(MaxCol, 5), false, 0, 0},
      {"last row", {WindowLeft, WindowTop}, ScreenPointOfCell(5, MaxRow), false, 0, 0},
      {"left of the grid", {WindowLeft, WindowTop}, ScreenPointOfCell(-1, 5), false, 0, 0},
      {"above the grid", {WindowLeft, WindowTop}, ScreenPointOfCell(5, -1), false, 0, 0},
      {"far off screen", {WindowLeft, WindowTop}, {-2147483647 - 1, 2147483647}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyBoard();
    backend->MoveMainWindow(c.window);
    backend->SetCursorPos(c.pointer);
    Click();
    EXPECT_EQ(LiveCellsInGrid(), c.paints ? 1 : 0);
    if (c.paints) {
      EXPECT_TRUE(IsLive(Cells[c.col][c.row]));
    }
  }
}

TEST_F(MainWindow, SpaceHoldsBackOneTickButThePointerStillPaints) {
  Tick();
  const std::size_t titles = backend->WindowTitles().size();
  const std::size_t frames = backend->Frames().size();
  const std::uint32_t state = RandomState;
  static CellGrid held;

  EmptyBoard();
  backend->SetCursorPos(ScreenPointOfCell(100, 100));
  Post('x');  // any other key is ignored
  Post(' ');
  Post(' ');  // two presses before one tick still hold back one tick
  std::memcpy(held, Cells, sizeof(Cells));
  Tick();
  EXPECT_TRUE(IsLive(Cells[100][100])) << "the skipped tick still paints";
  EXPECT_EQ(LiveCellsInGrid(), 1) << "the skipped tick does not step";
  EXPECT_EQ(Generation, 1);
  EXPECT_EQ(backend->WindowTitles().size(), titles);
  EXPECT_EQ(backend->Frames().size(), frames);
  EXPECT_EQ(RandomState, state) << "the skipped tick draws no random number";

  Tick();
  EXPECT_EQ(Generation, 2);
  EXPECT_EQ(backend->WindowTitles().size(), titles + 1);
  EXPECT_EQ(backend->Frames().size(), frames + 1);
  Tick();
  EXPECT_EQ(Generation, 3);
}

TEST_F(MainWindow, ClickSetsTheCellAtOnceAndShowsItFromTheNextTick) {
  EmptyBoard();
  backend->SetCursorPos(ScreenPointOfCell(10, 10));
  const std::size_t frames = backend->Frames().size();
  Click();
  EXPECT_TRUE(IsLive(Cells[10][10]));
  EXPECT_EQ(backend->Frames().size(), frames) << "a click redraws nothing";

  backend->SetCursorPos({0, 0});
  Tick();
  // Alone, it is counted with 0 neighbours, drawn invisibly, and dies.
  EXPECT_EQ(Cells[10][10].Neighbours, 0);
  EXPECT_EQ(LiveCellsInGrid(), 0);
  EXPECT_EQ(backend->WindowTitles().back().substr(CaptionScorePrefix.size(), 3), "1p]");
  for (std::uint8_t byte : backend->Frames().back().Pixels) ASSERT_EQ(byte, 0);
}

TEST_F(MainWindow, RepaintBlendsAgainOverTheLastFrame) {
  EmptyBoard();
  PlacePattern(20, 20, {"OO", "OO"});  // a block: every cell counts 3
  Tick();
  const std::uint8_t alpha = 88;
  unsigned expected = (255u * alpha) >> 8;
  const auto blueAt = [&](int x, int y) {
    return backend->Frames().back().Pixels[(static_cast<std::size_t>(y) * 540 + x) * 4];
  };
  EXPECT_EQ(blueAt(40, 40), expected);
  const std::size_t titles = backend->WindowTitles().size();
  for (int repaint = 0; repaint < 3; ++repaint) {
    SCOPED_TRACE(repaint);
    Paint();
    expected = (expected * (256u - alpha) + 255u * alpha) >> 8;
    EXPECT_EQ(blueAt(40, 40), expected);
    EXPECT_EQ(blueAt(43, 43), expected);
    EXPECT_EQ(blueAt(44, 44), 0) << "outside the block";
  }
  EXPECT_EQ(Generation, 1);
  EXPECT_EQ(backend->WindowTitles().size(), titles);
  // The next tick clears and draws the block once again.
  Tick();
  EXPECT_EQ(blueAt(40, 40), (255u * alpha) >> 8);
}

// The frame is drawn in the storage the backend lent and shown from there;
// neither a tick nor a repaint writes it while the last frame shown is still
// being read.
TEST_F(MainWindow, TheFrameIsDrawnWhereItIsShownAndNotWrittenWhileRead) {
  const std::vector<platform::LentPixels> lent = backend->Lent();
  ASSERT_FALSE(lent.empty());
  const platform::LentPixels storage = lent.back();
  EXPECT_FALSE(storage.Released);
  EXPECT_EQ(storage.Width, BackBufferWidth);
  EXPECT_EQ(storage.Height, BackBufferHeight);
  EXPECT_EQ(BackBuffer->PixelData(), storage.Data);
  EXPECT_EQ(BackBuffer->Handle().Storage, storage.Storage);

  for (int round = 0; round < 3; ++round) {
    Tick();
    Paint();  // blends visibly over a frame of live cells with their counts
    Post(' ');
    Tick();  // held back: draws nothing
    Paint();
  }
  EXPECT_EQ(backend->Lent().size(), lent.size()) << "one storage for the whole run";
  for (const platform::CopiedFrame& frame : backend->Frames()) {
    EXPECT_EQ(frame.FromLent, storage.Storage);
  }
  const platform::LentPixels after = backend->Lent().back();
  EXPECT_EQ(after.Shown, static_cast<int>(backend->Frames().size()));
  EXPECT_GE(after.Awaits, 9);  // before each of the 9 frames that drew
  EXPECT_EQ(after.WritesWhileRead, 0);
}

TEST_F(MainWindow, GenerationWrapsLikeA32BitRegister) {
  Generation = 2147483647;
  Tick();
  EXPECT_EQ(Generation, -2147483647 - 1);
  EXPECT_NE(backend->WindowTitles().back().find("-2147483648:"), std::string::npos);
}

TEST_F(MainWindow, FailingPointerShowsTheErrorBoxAndTicksGoOn) {
  Tick();
  static CellGrid before;
  std::memcpy(before, Cells, sizeof(Cells));
  const std::size_t titles = backend->WindowTitles().size();
  backend->FailCursorReads(5, "Access is denied", 2);
  Tick();   // fails
  Click();  // fails
  ASSERT_EQ(backend->ErrorBoxes().size(), 2u);
  EXPECT_EQ(backend->ErrorBoxes()[0].Title, "[Kibra]");
  EXPECT_EQ(backend->ErrorBoxes()[0].Text, "System Error.  Code: 5.\r\nAccess is denied.");
  EXPECT_EQ(Generation, 1);
  EXPECT_EQ(backend->WindowTitles().size(), titles);
  EXPECT_EQ(std::memcmp(Cells, before, sizeof(Cells)), 0);
  ASSERT_EQ(backend->RunningTimers().size(), 1u) << "the timer keeps running";

  Tick();
  EXPECT_EQ(Generation, 2);
  EXPECT_EQ(backend->WindowTitles().size(), titles + 1);
  EXPECT_EQ(backend->ErrorBoxes().size(), 2u);
}

}  // namespace
