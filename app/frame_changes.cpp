#include "app/frame_changes.h"

#include <cstring>

#include "app/frame.h"

namespace {

constexpr std::size_t CellTotal = static_cast<std::size_t>(CellCount);
// Cells whose looks are worked out, then compared, at a time.
constexpr std::size_t Block = 64;

// Whether every cell's whole square lies on the picture.
bool GridFits(const TABitmap& picture) {
  return picture.GetPixelFormat() == platform::PixelFormat::pf32bit &&
         picture.Width() >= ColumnCount * CellW && picture.Height() >= RowCount * CellH;
}

// The opacities of `count` cells from i on: a live cell's count's, else 0.
// One plain loop over the two bytes of each cell, which the compiler turns
// into vector code.
inline void LooksOf(const unsigned char* cells, std::size_t i, std::size_t count, std::uint8_t* looks) {
  const unsigned char* cell = cells + 2 * i;
  for (std::size_t j = 0; j < count; ++j) {
    const std::uint8_t alive = cell[2 * j], neighbours = cell[2 * j + 1];
    looks[j] = alive == 1 ? CellAlpha(neighbours) : std::uint8_t{0};
  }
}

}  // namespace

FrameChanges::FrameChanges() : drawn_(new std::uint8_t[CellTotal]()) {}

void FrameChanges::WriteSquare(TABitmap& picture, int col, int row, std::uint8_t alpha) {
  const std::int32_t x = col * CellW, y = row * CellH;
  const std::size_t stride = static_cast<std::size_t>(picture.Stride());
  std::uint8_t* p = picture.PixelData() + static_cast<std::size_t>(y) * stride + 4 * static_cast<std::size_t>(x);
  if (pixelKnown_[alpha]) {
    const std::uint64_t two = pixelOf_[alpha] | static_cast<std::uint64_t>(pixelOf_[alpha]) << 32;
    std::memcpy(p, &two, 8);
    std::memcpy(p + stride, &two, 8);
    return;
  }
  // The first square of this look: cleared and blended as a whole frame's
  // would be, then its pixel kept for the next ones.
  platform::TCanvas& canvas = picture.Canvas();
  canvas.Brush.Color = platform::RGB(0, 0, 0);
  canvas.FillRect({x, y, x + 2, y + 2});
  picture.BlendRect(x, y, 2, 2, CellColour, alpha);
  std::memcpy(&pixelOf_[alpha], p, 4);
  pixelKnown_[alpha] = true;
}

int FrameChanges::Draw(TABitmap& picture, const CellGrid& cells) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&cells);
  std::uint8_t looks[Block];
  picture.AwaitWritable();
  picture.Canvas().Brush.Color = platform::RGB(0, 0, 0);
  if (!GridFits(picture)) {
    // Never the program's frame, which holds the grid: drawn whole, clipped.
    picture.Canvas().FillRect({0, 0, picture.Width(), picture.Height()});
    for (std::size_t i = 0; i < CellTotal; i += Block) {
      const std::size_t count = CellTotal - i < Block ? CellTotal - i : Block;
      LooksOf(bytes, i, count, looks);
      for (std::size_t j = 0; j < count; ++j) {
        const int col = static_cast<int>((i + j) / RowCount), row = static_cast<int>((i + j) % RowCount);
        if (looks[j] != 0) picture.BlendRect(col * CellW, row * CellH, 2, 2, CellColour, looks[j]);
      }
    }
    whole_ = true;
    return CellCount;
  }
  if (whole_ || picture.PixelData() != surface_ || picture.Width() != width_ ||
      picture.Height() != height_) {
    picture.Canvas().FillRect({0, 0, picture.Width(), picture.Height()});
    std::memset(drawn_.get(), 0, CellTotal);  // every square black
    surface_ = picture.PixelData();
    width_ = picture.Width();
    height_ = picture.Height();
    whole_ = false;
  }
  int written = 0;
  std::uint8_t* drawn = drawn_.get();
  for (std::size_t i = 0; i < CellTotal; i += Block) {
    const std::size_t count = CellTotal - i < Block ? CellTotal - i : Block;
    if (count == Block) {
      LooksOf(bytes, i, Block, looks);
      // In a settled soup few squares change: most blocks end here.
      if (std::memcmp(looks, drawn + i, Block) == 0) continue;
    } else {
      LooksOf(bytes, i, count, looks);
    }
    for (std::size_t j = 0; j < count; ++j) {
      if (looks[j] == drawn[i + j]) continue;
      WriteSquare(picture, static_cast<int>((i + j) / RowCount), static_cast<int>((i + j) % RowCount),
                  looks[j]);
      drawn[i + j] = looks[j];
      ++written;
    }
  }
  return written;
}
