#pragma once
// Run-length coded pixel data (RLE8 and RLE4) of a BMP file.

#include <cstdint>
#include <span>

#include "platform/bitmap/bmp/bmp_reader.h"

namespace platform::bmp {

// Where the pixels of a walk go: row 0 at the top, rows unpadded, either
// one index a byte or (with a palette) the index's colour as blue, green,
// red and 0.
struct RunTarget {
  std::uint8_t* Pixels = nullptr;
  const PaletteEntries* Palette = nullptr;  // set: 4 bytes a pixel
};

// Walks the commands of `data`, refusing any that would leave its row or the
// image, end inside a command, or name an index beyond the palette. With a
// target, also writes the pixels it reaches there; other pixels are left
// alone. Data that ends between two commands ends the image as its end mark
// would.
void WalkRunLength(const BmpLayout& layout, std::span<const std::uint8_t> data,
                   const RunTarget* target);

}  // namespace platform::bmp
