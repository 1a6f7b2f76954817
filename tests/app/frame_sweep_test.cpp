// The tick's one sweep over the frame (clear a band of rows, blend its cells)
// against a plain clear of the whole frame followed by a blend of every cell,
// stepped by the reference step: the same pixels, live counts and grids,
// generation after generation, on every blend path.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/Unit1.h"
#include "app/frame.h"
#include "app/frame_bands.h"
#include "life/grid.h"
#include "life/random.h"
#include "life/step.h"
#include "surface/blend_paths.h"
#include "tests/reference/reference_step.h"
#include "tests/support/form1_fixture.h"

namespace {

// A plain picture of a generation: a cleared frame, then each visited cell's
// 2 x 2 square blended in, byte by byte, clipped to the frame.
class PlainFrame {
 public:
  PlainFrame(std::int32_t width, std::int32_t height)
      : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 4) {}

  void Clear() { std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0}); }
  void BlendCell(int col, int row, std::uint8_t neighbours) {
    const unsigned alpha = static_cast<std::uint8_t>(neighbours * 200u);
    const unsigned colour[4] = {255, 255, 0, 0};  // cyan: blue, green, red, fourth
    for (int y = 2 * row; y < 2 * row + 2 && y < height_; ++y) {
      for (int x = 2 * col; x < 2 * col + 2 && x < width_; ++x) {
        std::uint8_t* pixel = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
        for (int i = 0; i < 4; ++i) {
          pixel[i] = static_cast<std::uint8_t>((pixel[i] * (256 - alpha) + colour[i] * alpha) >> 8);
        }
      }
    }
  }
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

 private:
  std::int32_t width_;
  std::int32_t height_;
  std::vector<std::uint8_t> pixels_;
};

std::vector<std::uint8_t> BackBufferPixels() {
  const std::uint8_t* data = BackBuffer->PixelData();
  return {data, data + static_cast<std::size_t>(BackBuffer->Stride()) * BackBuffer->Height()};
}

// The first pixel that differs, as "x,y byte b: got g, want w".
std::string FirstDifference(const std::vector<std::uint8_t>& got,
                            const std::vector<std::uint8_t>& want, std::int32_t width) {
  for (std::size_t i = 0; i < got.size() && i < want.size(); ++i) {
    if (got[i] != want[i]) {
      return std::to_string(i / 4 % width) + "," + std::to_string(i / 4 / width) + " byte " +
             std::to_string(i % 4) + ": " + std::to_string(got[i]) + ", want " +
             std::to_string(want[i]);
    }
  }
  return got.size() == want.size() ? "none" : "the sizes differ";
}

class FrameSweep : public testing::Test {
 protected:
  void TearDown() override {
    BackBuffer.reset();
    UseBlendPath(AvailableBlendPaths().back());
  }
};

// The tick's drawing half from a frame full of leftovers, over 120
// generations of three soups, for the window's back buffer (546 x 430, wider
// and taller than the grid) and one smaller than the grid, on every path.
TEST_F(FrameSweep, DrawsTheFramesOfAPlainClearThenBlend) {
  struct Size {
    std::int32_t width, height;
  };
  const Size sizes[] = {{546, 430}, {540, 400}};
  const std::uint32_t soups[] = {1u, 12345678u, 86399999u};
  constexpr int Generations = 120;
  auto bands = std::make_unique<FrameBands>();
  auto reference = std::make_unique<std::array<CellGrid, 2>>();
  CellGrid& refCells = (*reference)[0];
  CellGrid& refNext = (*reference)[1];
  for (const BlendPath path : AvailableBlendPaths()) {
    ASSERT_TRUE(UseBlendPath(path));
    for (const Size size : sizes) {
      for (const std::uint32_t soup : soups) {
        SCOPED_TRACE(testing::Message() << BlendPathName(path) << ", " << size.width << " x "
                                        << size.height << ", soup " << soup);
        BackBuffer = std::make_unique<TABitmap>();
        BackBuffer->SetWidth(size.width);
        BackBuffer->SetHeight(size.height);
        std::memset(BackBuffer->PixelData(), 0xA7,
                    static_cast<std::size_t>(BackBuffer->Stride()) * size.height);
        std::memset(Cells, 0, sizeof(Cells));
        std::memset(NextCells, 0, sizeof(NextCells));
        RandomState = soup;
        SeedGrid();
        std::memcpy(refCells, Cells, sizeof(CellGrid));
        std::memcpy(refNext, NextCells, sizeof(CellGrid));
        PlainFrame plain(size.width, size.height);
        for (int generation = 1; generation <= Generations; ++generation) {
          SCOPED_TRACE(generation);
          CountPass();
          bands->Clear();
          const std::int32_t live = DrawAndCommitPass(
              [&](int col, int row, std::uint8_t n) { bands->Add(col, row, n); });
          ClearAndDrawFrame(*bands);

          ReferenceCountPass(refCells, refNext);
          plain.Clear();
          const std::int32_t refLive = ReferenceDrawAndCommitPass(
              refCells, refNext,
              [&](int col, int row, std::uint8_t n) { plain.BlendCell(col, row, n); });

          ASSERT_EQ(live, refLive);
          ASSERT_EQ(std::memcmp(Cells, refCells, sizeof(CellGrid)), 0) << "counts or commit";
          const std::vector<std::uint8_t> got = BackBufferPixels();
          ASSERT_TRUE(got == plain.Pixels()) << FirstDifference(got, plain.Pixels(), size.width);
        }
      }
    }
  }
}

// The real tick over the in-memory window: a back buffer full of leftovers
// comes out as the plain frame, the black beyond the grid included, tick
// after tick.
class SweptTick : public form1_test::Form1OverMemory {};

TEST_F(SweptTick, LeavesThePlainFrameWhateverTheBackBufferHeld) {
  using form1_test::BackBufferHeight;
  using form1_test::BackBufferWidth;
  form1_test::ReferenceTicks reference;
  for (int tick = 1; tick <= 5; ++tick) {
    SCOPED_TRACE(tick);
    BackBuffer->AwaitWritable();
    std::memset(BackBuffer->PixelData(), tick * 40 + 3,
                std::size_t{BackBufferWidth} * BackBufferHeight * 4);
    const std::int32_t live = reference.Step();
    Tick();
    EXPECT_EQ(Generation, tick);
    EXPECT_TRUE(reference.CellsMatch());
    EXPECT_TRUE(reference.NextAliveMatches());
    const std::vector<std::uint8_t> got = BackBufferBytes();
    ASSERT_TRUE(got == reference.Frame()) << FirstDifference(got, reference.Frame(), BackBufferWidth);
    EXPECT_NE(backend->WindowTitles().back().find(std::to_string(live) + "p]"), std::string::npos);
  }
}

}  // namespace
