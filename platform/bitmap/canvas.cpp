#include <algorithm>
#include <cstring>

#include "platform/bitmap/bitmap.h"
#include "platform/bitmap/palette.h"
#include "platform/core/services.h"

namespace platform {

void TCanvas::FillRect(const Rect& rect) {
  TBitmap& bitmap = owner_;
  const WideRect clipped = Intersect(WideRect{rect.Left, rect.Top, rect.Right, rect.Bottom},
                                     BoundsOf(bitmap.width_, bitmap.height_));
  if (clipped.Empty()) return;
  bitmap.AwaitWritable();
  const auto left = static_cast<std::int32_t>(clipped.Left);
  const auto top = static_cast<std::int32_t>(clipped.Top);
  const auto right = static_cast<std::int32_t>(clipped.Right);
  const auto bottom = static_cast<std::int32_t>(clipped.Bottom);

  const Colour rgb = ResolveColour(Brush.Color);
  std::uint8_t pixel[4] = {BlueOf(rgb), GreenOf(rgb), RedOf(rgb), 0};
  const int bpp = BytesPerPixel(bitmap.format_);
  if (bitmap.format_ == PixelFormat::pf8bit) {
    pixel[0] = NearestPaletteIndex(bitmap.palette_, rgb);
  }

  const std::size_t stride = static_cast<std::size_t>(bitmap.Stride());
  const std::size_t rowBytes = static_cast<std::size_t>(right - left) * bpp;
  std::uint8_t* first = bitmap.PixelData() + static_cast<std::size_t>(top) * stride +
                        static_cast<std::size_t>(left) * bpp;
  const bool uniform =
      std::all_of(pixel + 1, pixel + bpp, [&](std::uint8_t byte) { return byte == pixel[0]; });
  // Whole rows of one byte value (the cleared frame) are one block.
  if (uniform && rowBytes == stride) {
    std::memset(first, pixel[0], rowBytes * static_cast<std::size_t>(bottom - top));
    return;
  }
  // Otherwise fill the first row, then copy it to the others.
  if (uniform) {
    std::memset(first, pixel[0], rowBytes);
  } else {
    for (std::size_t at = 0; at < rowBytes; at += bpp) std::memcpy(first + at, pixel, bpp);
  }
  for (std::int32_t row = top + 1; row < bottom; ++row) {
    std::memcpy(first + static_cast<std::size_t>(row - top) * stride, first, rowBytes);
  }
}

}  // namespace platform
