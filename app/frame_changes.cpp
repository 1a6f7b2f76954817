#include "app/frame_changes.h"

#include <cstring>

#include "app/frame.h"

namespace {

constexpr std::size_t CellTotal = static_cast<std::size_t>(CellCount);

// Whether every cell's whole square lies on the picture.
bool GridFits(const TABitmap& picture) {
  return picture.GetPixelFormat() == platform::PixelFormat::pf32bit &&
         picture.Width() >= ColumnCount * CellW && picture.Height() >= RowCount * CellH;
}

}  // namespace

FrameChanges::FrameChanges()
    : wanted_(new std::uint8_t[CellTotal]()), drawn_(new std::uint8_t[CellTotal]()) {}

void FrameChanges::BeginFrame() { std::memset(wanted_.get(), 0, CellTotal); }

void FrameChanges::WriteSquare(TABitmap& picture, int col, int row, std::uint8_t alpha) {
  const std::int32_t x = col * CellW, y = row * CellH;
  if (pixelKnown_[alpha]) {
    const std::size_t stride = static_cast<std::size_t>(picture.Stride());
    std::uint8_t* p = picture.PixelData() + static_cast<std::size_t>(y) * stride + 4 * static_cast<std::size_t>(x);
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
  std::memcpy(&pixelOf_[alpha],
              picture.PixelData() + static_cast<std::size_t>(y) * picture.Stride() + 4 * static_cast<std::size_t>(x),
              4);
  pixelKnown_[alpha] = true;
}

int FrameChanges::Draw(TABitmap& picture) {
  picture.AwaitWritable();
  if (!GridFits(picture)) {
    // Never the program's frame, which holds the grid: drawn whole, clipped.
    picture.Canvas().Brush.Color = platform::RGB(0, 0, 0);
    picture.Canvas().FillRect({0, 0, picture.Width(), picture.Height()});
    for (std::size_t i = 0; i < CellTotal; ++i) {
      const int col = static_cast<int>(i / RowCount), row = static_cast<int>(i % RowCount);
      if (wanted_[i] != 0) picture.BlendRect(col * CellW, row * CellH, 2, 2, CellColour, wanted_[i]);
    }
    whole_ = true;
    return CellCount;
  }
  if (whole_ || picture.PixelData() != surface_ || picture.Width() != width_ ||
      picture.Height() != height_) {
    picture.Canvas().Brush.Color = platform::RGB(0, 0, 0);
    picture.Canvas().FillRect({0, 0, picture.Width(), picture.Height()});
    std::memset(drawn_.get(), 0, CellTotal);  // every square black
    surface_ = picture.PixelData();
    width_ = picture.Width();
    height_ = picture.Height();
    whole_ = false;
  }
  int written = 0;
  const std::uint8_t* wanted = wanted_.get();
  std::uint8_t* drawn = drawn_.get();
  // Eight cells compared at a time: in a settled soup few squares change.
  std::size_t i = 0;
  for (; i + 8 <= CellTotal; i += 8) {
    std::uint64_t a, b;
    std::memcpy(&a, wanted + i, 8);
    std::memcpy(&b, drawn + i, 8);
    if (a == b) continue;
    for (std::size_t j = i; j < i + 8; ++j) {
      if (wanted[j] == drawn[j]) continue;
      WriteSquare(picture, static_cast<int>(j / RowCount), static_cast<int>(j % RowCount), wanted[j]);
      drawn[j] = wanted[j];
      ++written;
    }
  }
  for (; i < CellTotal; ++i) {
    if (wanted[i] == drawn[i]) continue;
    WriteSquare(picture, static_cast<int>(i / RowCount), static_cast<int>(i % RowCount), wanted[i]);
    drawn[i] = wanted[i];
    ++written;
  }
  return written;
}
