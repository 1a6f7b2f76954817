#pragma once
// The picture of a window's client area as the backends keep it, and the
// clipped copy of bitmap pixels into it that BitBlt with SRCCOPY performs,
// pixel for pixel or enlarged to a window's scale.
//
// Layout: 32 bits per pixel in memory order blue, green, red, X; row 0 is the
// top row; a row is 4 * Width() bytes with no padding. X is 0 in a
// BgrxImage, so two pictures that look the same compare equal byte for byte;
// a view may ask for another X (BgrxView::Fourth).

#include <cstdint>
#include <vector>

#include "platform/core/colour.h"
#include "platform/core/geometry.h"
#include "platform/core/pixels.h"
#include "platform/core/scale.h"

namespace platform {

// The part of a copy that lies both on the source and on the destination.
struct CopyRegion {
  std::int32_t DestX = 0;
  std::int32_t DestY = 0;
  std::int32_t SourceX = 0;
  std::int32_t SourceY = 0;
  std::int32_t Width = 0;  // 0 when nothing lies on both
  std::int32_t Height = 0;
  bool Empty() const { return Width <= 0 || Height <= 0; }
};

// Clips a width x height copy from (sourceX, sourceY) of a sourceWidth x
// sourceHeight image to (x, y) of a destWidth x destHeight image. Computed in
// 64 bits: any arguments are safe, and the result never reaches outside
// either image.
CopyRegion ClipCopy(std::int32_t destWidth, std::int32_t destHeight, std::int32_t x, std::int32_t y,
                    std::int32_t width, std::int32_t height, std::int32_t sourceWidth,
                    std::int32_t sourceHeight, std::int32_t sourceX, std::int32_t sourceY);

// 32-bit B, G, R, X pixels in memory that someone else owns (a DIB
// section's, for one), laid out as BgrxImage's.
struct BgrxView {
  std::uint8_t* Pixels = nullptr;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  // The X byte that every pixel written into the view gets: 0, but where
  // the memory's reader takes it as opacity despite the format (a
  // compositor's screenshot tool), 0xFF.
  std::uint8_t Fourth = 0;
};

// Sets every pixel of the view to `background`, a plain RGB colour value.
void FillBgrx(BgrxView dest, Colour background);

// BgrxImage::CopyFrom into a view.
CopyRegion CopyIntoBgrx(BgrxView dest, std::int32_t x, std::int32_t y, std::int32_t width,
                        std::int32_t height, const BitmapHandle& source, std::int32_t sourceX,
                        std::int32_t sourceY);

// CopyIntoBgrx onto a client area shown at `scale`: `dest` holds it in
// device pixels, a block of S x S for each logical pixel, and is S times
// the logical client area in both directions (a remainder is left alone).
// The copy's place, size and clip are logical, as CopyIntoBgrx's; each
// source pixel becomes one block of its colour, every byte written once.
// Returns the logical region written. Meant for S above 1: at 1 it is
// CopyIntoBgrx, which a backend calls instead.
CopyRegion EnlargeIntoBgrx(BgrxView dest, Scale scale, std::int32_t x, std::int32_t y,
                           std::int32_t width, std::int32_t height, const BitmapHandle& source,
                           std::int32_t sourceX, std::int32_t sourceY);

// The copy of a window's client area shown at `scale`, for every backend:
// CopyIntoBgrx at scale 1, EnlargeIntoBgrx above it.
CopyRegion CopyAtScale(BgrxView dest, Scale scale, std::int32_t x, std::int32_t y,
                       std::int32_t width, std::int32_t height, const BitmapHandle& source,
                       std::int32_t sourceX, std::int32_t sourceY);

class BgrxImage {
 public:
  // Every pixel starts as `background`, a plain RGB colour value.
  BgrxImage(std::int32_t width, std::int32_t height, Colour background);

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  std::int32_t Stride() const { return 4 * width_; }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::uint8_t* Data() { return bytes_.data(); }

  // Copies source pixels (8 bits through the palette, 24 or 32 bits; a
  // fourth source byte is ignored) and returns the region written. Raises
  // PlatformError for a handle whose stride is shorter than a row or whose
  // 8-bit pixels come without a palette. A handle without pixels copies
  // nothing.
  CopyRegion CopyFrom(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                      const BitmapHandle& source, std::int32_t sourceX, std::int32_t sourceY);

 private:
  std::int32_t width_;
  std::int32_t height_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace platform
