#pragma once
// A BMP reader that checks every header field before it allocates anything.
//
// Accepted: the 14-byte file header "BM", then an info header of 40, 52, 56,
// 108 or 124 bytes; one plane; 1, 4 or 8 bits per pixel with a palette of at
// most 2^bits colours (uncompressed, or RLE8 / RLE4 run-length coded), 24 bits,
// or 32 bits plain (blue, green, red, unused) or with contiguous bit-field
// masks for red, green and blue. Rows are stored bottom-up for a positive
// height and top-down for a negative one (not with run-length coding); an
// uncompressed row is padded to a multiple of 4 bytes.
//
// Refused, with PlatformError(ErrorInvalidData) and a reason: any
// other header or depth or coding, a width or height that is zero, negative
// (the width) or INT_MIN (the height), a side beyond MaxBitmapSide or more
// than MaxBitmapPixels pixels, pixel data that overlaps the headers or does
// not fit in the file, a palette index beyond the palette, run-length data
// that leaves its row or the image. The image is decoded only after it has
// been checked in full, so a refused file costs no memory beyond its bytes.
//
// Decoded images are laid out as TBitmap keeps them: row 0 at the top, rows
// unpadded; 1- and 4-bit images widen to one palette index per byte; the
// fourth byte of a 32-bit pixel is 0.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <vector>

#include "platform/core/pixels.h"

namespace platform {

struct DecodedImage {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  PixelFormat Format = PixelFormat::pf24bit;
  std::vector<std::uint8_t> Pixels;
  // 8 bits: the file's colours, the remaining entries black. Otherwise all
  // black: the image has no palette.
  PaletteEntries Palette{};
};

enum class BmpCoding { Plain, Rle8, Rle4, BitFields };

// What the headers of a BMP file say, once they have passed every check.
struct BmpLayout {
  std::int32_t Width = 0;  // 1 to MaxBitmapSide
  std::int32_t Height = 0;  // 1 to MaxBitmapSide, whatever the row order
  bool TopDown = false;
  int BitsPerPixel = 0;  // 1, 4, 8, 24 or 32
  BmpCoding Coding = BmpCoding::Plain;
  std::uint32_t RedMask = 0, GreenMask = 0, BlueMask = 0;  // 32 bits only
  std::size_t PaletteOffset = 0;  // from the start of the file
  std::uint32_t ColourCount = 0;  // palette entries, 8 bits and fewer only
  std::size_t DataOffset = 0;  // first byte of pixel data
  std::size_t DataBytes = 0;  // bytes of pixel data the file must hold
  std::size_t RowBytes = 0;  // uncompressed rows: stored bytes per row, padding included

  std::size_t FileBytes() const { return DataOffset + DataBytes; }
};

// How many bytes from the start of the file the headers take, as far as the
// `prefix` already read tells: call again with more bytes until the answer
// no longer grows. Raises PlatformError for a header it cannot accept.
std::size_t BmpHeaderBytes(std::span<const std::uint8_t> prefix);

// Checks the headers at the start of `file`, which must hold at least
// BmpHeaderBytes of it; the pixel data need not be there yet.
BmpLayout ParseBmpHeaders(std::span<const std::uint8_t> file);

// Checks and decodes a whole BMP file held in memory.
DecodedImage DecodeBmp(std::span<const std::uint8_t> file);

// Reads one BMP file from the stream's current position up to the end of its
// pixel data, reading no more than the headers ask for and only as much as
// the stream holds, then decodes it. A stream that fails to read raises
// PlatformError(ErrorFileNotFound).
DecodedImage ReadBmp(std::istream& stream);

}  // namespace platform
