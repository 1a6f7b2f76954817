// The header half of the BMP reader: every field is checked here, in 64-bit
// arithmetic, before anything is allocated for the image.

#include <bit>
#include <string>

#include "platform/bitmap/bmp/bmp_bytes.h"
#include "platform/bitmap/bmp/bmp_reader.h"
#include "platform/core/error.h"

namespace platform {

namespace bmp {

void Refuse(std::string_view reason) {
  throw PlatformError(ErrorInvalidData, "Invalid bitmap image: " + std::string(reason));
}

}  // namespace bmp

namespace {

using bmp::ReadI32;
using bmp::ReadU16;
using bmp::ReadU32;
using bmp::Refuse;

// Offsets from the start of the file.
constexpr std::size_t FileHeaderBytes = 14;
constexpr std::size_t DataOffsetField = 10;
constexpr std::size_t InfoSizeField = 14;
constexpr std::size_t WidthField = 18;
constexpr std::size_t HeightField = 22;
constexpr std::size_t PlanesField = 26;
constexpr std::size_t BitCountField = 28;
constexpr std::size_t CompressionField = 30;
constexpr std::size_t ImageSizeField = 34;
constexpr std::size_t ColoursUsedField = 46;
// The red, green and blue masks: inside the header from 52 bytes on, right
// after a 40-byte header otherwise; at the same offsets either way.
constexpr std::size_t RedMaskField = 54;
constexpr std::size_t GreenMaskField = 58;
constexpr std::size_t BlueMaskField = 62;
constexpr std::size_t MaskBytesAfterPlainHeader = 12;

constexpr std::uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;

// Room for headers, palette and any gap before the pixel data; a data offset
// beyond it is absurd.
constexpr std::size_t MaxDataOffset = std::size_t{1} << 20;

bool IsAcceptedInfoSize(std::uint32_t size) {
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// A mask is 0 (the channel reads as 0) or one run of set bits.
bool IsContiguousMask(std::uint32_t mask) {
  if (mask == 0) return true;
  const std::uint32_t run = mask >> std::countr_zero(mask);
  return (run & (run + 1)) == 0;
}

BmpCoding CodingFor(std::uint32_t compression, int bitsPerPixel) {
  switch (compression) {
    case BI_RGB:
      return BmpCoding::Plain;
    case BI_RLE8:
      if (bitsPerPixel != 8) Refuse("RLE8 coding needs 8 bits per pixel");
      return BmpCoding::Rle8;
    case BI_RLE4:
      if (bitsPerPixel != 4) Refuse("RLE4 coding needs 4 bits per pixel");
      return BmpCoding::Rle4;
    case BI_BITFIELDS:
      if (bitsPerPixel != 32) Refuse("bit-field masks are accepted with 32 bits per pixel only");
      return BmpCoding::BitFields;
    default:
      Refuse("unsupported compression " + std::to_string(compression));
  }
}

// Any run-length coding of the image fits in two bytes a pixel (runs of one
// pixel), two more a row (end of line) and two at the end; a larger data size
// cannot be honest.
std::uint64_t LargestRunLengthData(std::int64_t width, std::int64_t height) {
  return static_cast<std::uint64_t>(2 * width * height + 2 * height + 2);
}

}  // namespace

std::size_t BmpHeaderBytes(std::span<const std::uint8_t> prefix) {
  if (prefix.size() < InfoSizeField + 4) return InfoSizeField + 4;
  if (prefix[0] != 'B' || prefix[1] != 'M') Refuse("the file does not start with \"BM\"");
  const std::uint32_t infoSize = ReadU32(prefix, InfoSizeField);
  if (!IsAcceptedInfoSize(infoSize)) {
    Refuse("unsupported info header of " + std::to_string(infoSize) + " bytes");
  }
  std::size_t bytes = FileHeaderBytes + infoSize;
  if (infoSize == 40) {
    if (prefix.size() < CompressionField + 4) return bytes;
    if (ReadU32(prefix, CompressionField) == BI_BITFIELDS) bytes += MaskBytesAfterPlainHeader;
  }
  return bytes;
}

BmpLayout ParseBmpHeaders(std::span<const std::uint8_t> file) {
  const std::size_t headerBytes = BmpHeaderBytes(file);
  if (file.size() < headerBytes) Refuse("the file ends inside its headers");

  BmpLayout layout;
  if (ReadU16(file, PlanesField) != 1) Refuse("the image must have exactly one plane");
  layout.BitsPerPixel = ReadU16(file, BitCountField);
  switch (layout.BitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 24:
    case 32:
      break;
    default:
      Refuse("unsupported depth of " + std::to_string(layout.BitsPerPixel) + " bits per pixel");
  }
  layout.Coding = CodingFor(ReadU32(file, CompressionField), layout.BitsPerPixel);

  const std::int32_t width = ReadI32(file, WidthField);
  const std::int32_t height = ReadI32(file, HeightField);
  if (width < 0) Refuse("negative width");
  if (width == 0 || height == 0) Refuse("the image has no pixels");
  if (height == INT32_MIN) Refuse("height out of range");
  layout.Width = width;
  layout.TopDown = height < 0;
  layout.Height = height < 0 ? -height : height;
  if (layout.Width > MaxBitmapSide || layout.Height > MaxBitmapSide ||
      std::int64_t{layout.Width} * layout.Height > MaxBitmapPixels) {
    Refuse("the image is too large (" + std::to_string(layout.Width) + " x " +
           std::to_string(layout.Height) + " pixels)");
  }
  const bool runLength = layout.Coding == BmpCoding::Rle8 || layout.Coding == BmpCoding::Rle4;
  if (runLength && layout.TopDown) Refuse("run-length coded images cannot be top-down");

  if (layout.BitsPerPixel == 32) {
    if (layout.Coding == BmpCoding::BitFields) {
      layout.RedMask = ReadU32(file, RedMaskField);
      layout.GreenMask = ReadU32(file, GreenMaskField);
      layout.BlueMask = ReadU32(file, BlueMaskField);
      if (!IsContiguousMask(layout.RedMask) || !IsContiguousMask(layout.GreenMask) ||
          !IsContiguousMask(layout.BlueMask)) {
        Refuse("a colour mask is not one run of bits");
      }
    } else {
      layout.RedMask = 0x00FF0000;
      layout.GreenMask = 0x0000FF00;
      layout.BlueMask = 0x000000FF;
    }
  }

  layout.PaletteOffset = headerBytes;
  std::size_t paletteEnd = headerBytes;
  if (layout.BitsPerPixel <= 8) {
    const std::uint32_t most = 1u << layout.BitsPerPixel;
    const std::uint32_t used = ReadU32(file, ColoursUsedField);
    if (used > most) {
      Refuse("a palette of " + std::to_string(used) + " colours is too large for " +
             std::to_string(layout.BitsPerPixel) + " bits per pixel");
    }
    layout.ColourCount = used == 0 ? most : used;
    paletteEnd += 4 * std::size_t{layout.ColourCount};
  }

  const std::uint32_t dataOffset = ReadU32(file, DataOffsetField);
  if (dataOffset < paletteEnd) Refuse("the pixel data overlaps the headers or the palette");
  if (dataOffset > MaxDataOffset) Refuse("the pixel data starts absurdly far into the file");
  layout.DataOffset = dataOffset;

  if (runLength) {
    const std::uint32_t dataBytes = ReadU32(file, ImageSizeField);
    if (dataBytes == 0) Refuse("run-length coded image without its data size");
    if (dataBytes > LargestRunLengthData(layout.Width, layout.Height)) {
      Refuse("run-length data size larger than any coding of the image");
    }
    layout.DataBytes = dataBytes;
  } else {
    const std::uint64_t rowBits = std::uint64_t{static_cast<std::uint32_t>(layout.Width)} *
                                  static_cast<std::uint32_t>(layout.BitsPerPixel);
    layout.RowBytes = static_cast<std::size_t>((rowBits + 31) / 32 * 4);
    layout.DataBytes = layout.RowBytes * static_cast<std::size_t>(layout.Height);
  }
  return layout;
}

}  // namespace platform
