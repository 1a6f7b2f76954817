#pragma once
// The palette of 8-bit bitmaps that did not come with one of their own, and
// the mapping of a colour to its nearest palette entry.
//
// The default palette is 3-3-2: index = red level * 32 + green level * 4 +
// blue level, with eight evenly spaced levels of red and green and four of
// blue, so index 0 is black and index 255 white.

#include <cstdint>

#include "platform/core/colour.h"
#include "platform/core/pixels.h"

namespace platform {

const PaletteEntries& DefaultPalette();

// The index of the default palette nearest to the colour, level by level.
std::uint8_t DefaultPaletteIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// The index whose entry is nearest to the plain colour value in squared RGB
// distance; the lowest such index on a tie.
std::uint8_t NearestPaletteIndex(const PaletteEntries& palette, Colour rgb);

}  // namespace platform
