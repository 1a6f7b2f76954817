#pragma once
// A 32-bit test picture whose every pixel differs from its neighbours:
// blue = x, green = y, red = x ^ y (each modulo 256), and a chosen fourth byte.

#include <cstdint>
#include <vector>

inline std::vector<std::uint8_t> PatternFrame(std::int32_t width, std::int32_t height,
                                              std::uint8_t fourth) {
  std::vector<std::uint8_t> frame;
  frame.reserve(static_cast<std::size_t>(width) * height * 4);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      frame.insert(frame.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                 static_cast<std::uint8_t>(x ^ y), fourth});
    }
  }
  return frame;
}
