#pragma once
// What the pictures the Wayland backend draws itself (the error box, the
// title bar) are made of: filled rectangles in a picture of their own
// pixels, and that picture put into a buffer at the window's scale, each
// pixel an S x S block; and the copy of the window's frames into its
// buffers. Internal to the Wayland backend.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/core/bgrx_image.h"
#include "platform/core/colour.h"

namespace platform {

// Fills the part of the rectangle that lies on the view with `colour`, a
// plain RGB colour value.
inline void FillRectangle(BgrxView view, int x, int y, int width, int height, Colour colour) {
  for (int row = std::max(y, 0); row < std::min(y + height, view.Height); ++row) {
    for (int column = std::max(x, 0); column < std::min(x + width, view.Width); ++column) {
      std::uint8_t* pixel =
          view.Pixels + (static_cast<std::ptrdiff_t>(row) * view.Width + column) * 4;
      pixel[0] = BlueOf(colour), pixel[1] = GreenOf(colour), pixel[2] = RedOf(colour), pixel[3] = 0;
    }
  }
}

// The unused fourth byte of a pixel in a buffer: some compositors' captures
// (weston's screenshooter) take it as the pixel's opacity, and would show
// a pixel whose byte is 0 as transparent black.
constexpr std::uint8_t OpaqueX = 0xFF;

// Writes `picture` into `dest`, a buffer that holds picture.Width() * scale
// pixels a row and at least picture.Height() * scale rows: each pixel an
// S x S block of its colour, its fourth byte OpaqueX.
inline void CopyEnlarged(const BgrxImage& picture, std::uint8_t* dest, std::int32_t scale) {
  const std::size_t rowBytes = static_cast<std::size_t>(picture.Width()) * scale * 4;
  for (int y = 0; y < picture.Height(); ++y) {
    std::uint8_t* row = dest + static_cast<std::size_t>(y) * scale * rowBytes;
    const std::uint8_t* from =
        picture.Bytes().data() + static_cast<std::size_t>(y) * picture.Stride();
    for (int x = 0; x < picture.Width(); ++x) {
      const std::uint8_t pixel[4] = {from[x * 4], from[x * 4 + 1], from[x * 4 + 2], OpaqueX};
      for (int copy = 0; copy < scale; ++copy) {
        std::memcpy(row + (static_cast<std::size_t>(x) * scale + copy) * 4, pixel, 4);
      }
    }
    for (int copy = 1; copy < scale; ++copy) std::memcpy(row + copy * rowBytes, row, rowBytes);
  }
}

// Copies pixels into a buffer as they are but for each fourth byte, which
// becomes OpaqueX.
inline void CopyOpaque(std::uint8_t* dest, std::span<const std::uint8_t> pixels) {
  // Two pixels as one 64-bit word, in which each one's fourth byte in
  // memory is the top byte of its half.
  static_assert(std::endian::native == std::endian::little);
  constexpr std::uint64_t Tops = (std::uint64_t{OpaqueX} << 56) | (std::uint64_t{OpaqueX} << 24);
  std::size_t at = 0;
  for (; at + 8 <= pixels.size(); at += 8) {
    std::uint64_t two;
    std::memcpy(&two, pixels.data() + at, 8);
    two |= Tops;
    std::memcpy(dest + at, &two, 8);
  }
  if (at + 4 <= pixels.size()) {
    std::memcpy(dest + at, pixels.data() + at, 3);
    dest[at + 3] = OpaqueX;
  }
}

}  // namespace platform
