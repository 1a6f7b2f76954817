#pragma once
// What the pictures the Wayland backend draws itself (the error box, the
// title bar) are made of: filled rectangles in a picture of their own
// pixels, and that picture put into a buffer at the window's scale, each
// pixel an S x S block. Internal to the Wayland backend.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/core/bgrx_image.h"
#include "platform/core/colour.h"

namespace platform {

// Fills the part of the rectangle that lies on the view with `colour`, a
// plain RGB colour value.
inline void FillRectangle(BgrxView view, int x, int y, int width, int height, Colour colour) {
  const int left = std::max(x, 0), right = std::min(x + width, view.Width);
  const int top = std::max(y, 0), bottom = std::min(y + height, view.Height);
  if (left >= right || top >= bottom) return;
  const std::uint8_t pixel[4] = {BlueOf(colour), GreenOf(colour), RedOf(colour), 0};
  const auto at = [&](int column, int row) {
    return view.Pixels + (static_cast<std::ptrdiff_t>(row) * view.Width + column) * 4;
  };
  // The top row a whole pixel at a time, every other row a copy of it.
  for (int column = left; column < right; ++column) std::memcpy(at(column, top), pixel, 4);
  const std::size_t rowBytes = static_cast<std::size_t>(right - left) * 4;
  for (int row = top + 1; row < bottom; ++row) std::memcpy(at(left, row), at(left, top), rowBytes);
}

// The unused fourth byte of a pixel in a buffer: some compositors' captures
// (weston's screenshooter) take it as the pixel's opacity, and would show
// a pixel whose byte is 0 as transparent black.
constexpr std::uint8_t OpaqueX = 0xFF;

// Writes `picture` at the top left of `dest`, each of its pixels an S x S
// block of its colour with the fourth byte OpaqueX; `dest` holds at least
// S times the picture in both directions, and the rest of it is left alone.
inline void CopyEnlarged(const BgrxImage& picture, BgrxView dest, std::int32_t scale) {
  // Each pixel is moved as the one word it is in memory: its colour's
  // bytes kept, its fourth byte made OpaqueX.
  const auto word = [](std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    const std::uint8_t bytes[4] = {b0, b1, b2, b3};
    std::uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
  };
  const std::uint32_t colourBytes = word(0xFF, 0xFF, 0xFF, 0), opaque = word(0, 0, 0, OpaqueX);
  const std::size_t stride = static_cast<std::size_t>(dest.Width) * 4;
  const std::size_t rowBytes = static_cast<std::size_t>(picture.Width()) * scale * 4;
  for (int y = 0; y < picture.Height(); ++y) {
    std::uint8_t* row = dest.Pixels + static_cast<std::size_t>(y) * scale * stride;
    const std::uint8_t* from =
        picture.Bytes().data() + static_cast<std::size_t>(y) * picture.Stride();
    int x = 0;
    if (scale == 1) {
      // Two pixels to a word of 64 bits: the same pattern in both halves.
      const std::uint64_t colourBytes2 = std::uint64_t{colourBytes} << 32 | colourBytes;
      const std::uint64_t opaque2 = std::uint64_t{opaque} << 32 | opaque;
      for (; x + 2 <= picture.Width(); x += 2) {
        std::uint64_t pixels;
        std::memcpy(&pixels, from + static_cast<std::size_t>(x) * 4, 8);
        pixels = (pixels & colourBytes2) | opaque2;
        std::memcpy(row + static_cast<std::size_t>(x) * 4, &pixels, 8);
      }
    } else if (scale == 2) {
      // A pixel's two copies in one word of 64 bits.
      for (; x < picture.Width(); ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, from + static_cast<std::size_t>(x) * 4, 4);
        pixel = (pixel & colourBytes) | opaque;
        const std::uint64_t pair = std::uint64_t{pixel} << 32 | pixel;
        std::memcpy(row + static_cast<std::size_t>(x) * 8, &pair, 8);
      }
    }
    for (; x < picture.Width(); ++x) {
      std::uint32_t pixel;
      std::memcpy(&pixel, from + static_cast<std::size_t>(x) * 4, 4);
      pixel = (pixel & colourBytes) | opaque;
      std::uint8_t* block = row + static_cast<std::size_t>(x) * scale * 4;
      for (int copy = 0; copy < scale; ++copy) std::memcpy(block + copy * 4, &pixel, 4);
    }
    for (int copy = 1; copy < scale; ++copy) std::memcpy(row + copy * stride, row, rowBytes);
  }
}

}  // namespace platform
