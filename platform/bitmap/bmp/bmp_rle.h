#pragma once
// Run-length coded pixel data (RLE8 and RLE4) of a BMP file.

#include <cstdint>
#include <span>

#include "platform/bitmap/bmp/bmp_reader.h"

namespace platform::bmp {

// Walks the commands of `data`, refusing any that would leave its row or the
// image, end inside a command, or name an index beyond the palette. With
// `indices` set, also writes the pixels it reaches there: one byte a pixel,
// row 0 at the top, layout.Width bytes a row; other pixels are left alone.
// Data that ends between two commands ends the image as its end mark would.
void WalkRunLength(const BmpLayout& layout, std::span<const std::uint8_t> data,
                   std::uint8_t* indices);

}  // namespace platform::bmp
