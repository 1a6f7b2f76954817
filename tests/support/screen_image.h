#pragma once
// A picture as the tests hold it, grabbed from a window or drawn by the model.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace support {

// Pixels as rows of blue, green, red and a fourth byte, top row first,
// 4 * width bytes a row. A window of fewer than 8 bits a channel reads with
// its bits at the top of each byte and zeros below; the fourth byte is a
// 32-bit window's own (its alpha), 0 on any other.
struct ScreenImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> bytes;
  int channelBits = 8;  // the fewest bits of blue, green and red that the window keeps
  const std::uint8_t* Pixel(int x, int y) const { return &bytes[(std::size_t(y) * width + x) * 4]; }
  std::uint8_t* Pixel(int x, int y) { return &bytes[(std::size_t(y) * width + x) * 4]; }
};

}  // namespace support
