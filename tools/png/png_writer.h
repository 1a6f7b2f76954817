#pragma once
// Writes a picture as a PNG file: 8 bits each of red, green and blue, no
// alpha, no interlace, every row unfiltered. The image data go into stored
// (uncompressed) deflate blocks, which every PNG reader inflates, so the
// file is a little larger than the pixels and no compression library is
// needed.

#include <cstdint>
#include <span>
#include <vector>

namespace png {

// `rgb` holds the rows top first, 3 * width bytes each, red first.
// Raises std::invalid_argument when a side is not positive, the picture is
// too large for one PNG (more than 2^31 - 1 bytes of rows) or `rgb` does
// not hold exactly 3 * width * height bytes.
std::vector<std::uint8_t> EncodeRgb(int width, int height, std::span<const std::uint8_t> rgb);

}  // namespace png
