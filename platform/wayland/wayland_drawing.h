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

// Writes `picture` at the top left of `dest`, each of its pixels an S x S
// block of its colour with the fourth byte OpaqueX; `dest` holds at least
// S times the picture in both directions, and the rest of it is left alone.
inline void CopyEnlarged(const BgrxImage& picture, BgrxView dest, std::int32_t scale) {
  const std::size_t stride = static_cast<std::size_t>(dest.Width) * 4;
  const std::size_t rowBytes = static_cast<std::size_t>(picture.Width()) * scale * 4;
  for (int y = 0; y < picture.Height(); ++y) {
    std::uint8_t* row = dest.Pixels + static_cast<std::size_t>(y) * scale * stride;
    const std::uint8_t* from =
        picture.Bytes().data() + static_cast<std::size_t>(y) * picture.Stride();
    for (int x = 0; x < picture.Width(); ++x) {
      const std::uint8_t pixel[4] = {from[x * 4], from[x * 4 + 1], from[x * 4 + 2], OpaqueX};
      for (int copy = 0; copy < scale; ++copy) {
        std::memcpy(row + (static_cast<std::size_t>(x) * scale + copy) * 4, pixel, 4);
      }
    }
    for (int copy = 1; copy < scale; ++copy) std::memcpy(row + copy * stride, row, rowBytes);
  }
}

}  // namespace platform
