#pragma once
// Reading a bitmap back in tests: one pixel's colour whatever the format, and
// a full copy of its state to compare before and after an operation.

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/bitmap/bitmap.h"

namespace probe {

// The pixel's colour as 0x00RRGGBB (through the palette in 8 bits).
inline std::uint32_t RgbAt(const platform::TBitmap& bitmap, int x, int y) {
  const std::uint8_t* pixel =
      bitmap.ScanLine(y) + x * platform::BytesPerPixel(bitmap.GetPixelFormat());
  if (bitmap.GetPixelFormat() == platform::PixelFormat::pf8bit) {
    const auto entry = static_cast<platform::Colour>(bitmap.Palette()[*pixel]);
    return (std::uint32_t{platform::RedOf(entry)} << 16) |
           (std::uint32_t{platform::GreenOf(entry)} << 8) | platform::BlueOf(entry);
  }
  return (std::uint32_t{pixel[2]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[0];
}

struct State {
  std::int32_t Width;
  std::int32_t Height;
  platform::PixelFormat Format;
  std::vector<std::uint8_t> Pixels;
  std::array<std::uint32_t, 256> Palette;
  friend bool operator==(const State&, const State&) = default;
  friend std::ostream& operator<<(std::ostream& out, const State& state) {
    return out << state.Width << " x " << state.Height << ", "
               << platform::BytesPerPixel(state.Format) * 8 << " bits";
  }
};

inline State Capture(const platform::TBitmap& bitmap) {
  const platform::BitmapHandle handle = bitmap.Handle();
  const std::size_t bytes = static_cast<std::size_t>(handle.Stride) * handle.Height;
  return State{bitmap.Width(), bitmap.Height(), bitmap.GetPixelFormat(),
               std::vector<std::uint8_t>(handle.Pixels, handle.Pixels + bytes), bitmap.Palette()};
}

}  // namespace probe
