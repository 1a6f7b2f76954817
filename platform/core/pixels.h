#pragma once
// Pixels as the platform passes them around: the formats a bitmap keeps, the
// limits every image is held to, and the view of a bitmap's pixels that a
// copy to a window reads.
//
// Layout: row 0 is the top row; rows follow one another Stride bytes apart.
// 32 bits: blue, green, red, then a fourth byte that is never shown. 24 bits:
// blue, green, red. 8 bits: one index into a 256-entry palette.

#include <array>
#include <cstdint>

namespace platform {

class PixelStorage;

enum class PixelFormat { pf8bit, pf24bit, pf32bit };

constexpr int BytesPerPixel(PixelFormat format) {
  return format == PixelFormat::pf8bit ? 1 : format == PixelFormat::pf24bit ? 3 : 4;
}

// An image is at most MaxBitmapSide pixels wide and high and holds at most
// MaxBitmapPixels pixels, so no size arithmetic can overflow and the largest
// image is 64 MiB in 32 bits.
inline constexpr std::int32_t MaxBitmapSide = 16384;
inline constexpr std::int64_t MaxBitmapPixels = std::int64_t{1} << 24;  // 4096 x 4096

// The colour of each palette index, as a colour value (red in bits 0-7).
using PaletteEntries = std::array<std::uint32_t, 256>;

// What BitBlt reads: a bitmap's pixels as they are, in its own format.
struct BitmapHandle {
  const std::uint8_t* Pixels = nullptr;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Stride = 0;  // bytes from one row to the next
  PixelFormat Format = PixelFormat::pf32bit;
  const PaletteEntries* Palette = nullptr;  // 8 bits only
  // The backend's storage the pixels live in, where it lent them; a backend
  // recognises its own and shows it without a copy (ShownAsLent in
  // platform/core/pixel_storage.h).
  const PixelStorage* Storage = nullptr;
};

}  // namespace platform
