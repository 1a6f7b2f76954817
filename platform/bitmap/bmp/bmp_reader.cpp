// The decoding half of the BMP reader. The headers have been checked by
// ParseBmpHeaders; here the pixel data is checked against the file's length
// and the palette before the image is allocated, then decoded.

#include "platform/bitmap/bmp/bmp_reader.h"

#include <algorithm>
#include <bit>
#include <istream>
#include <new>

#include "platform/bitmap/bmp/bmp_bytes.h"
#include "platform/bitmap/bmp/bmp_rle.h"
#include "platform/core/colour.h"
#include "platform/core/error.h"

namespace platform {

namespace {

using bmp::ReadU32;
using bmp::Refuse;

// Pixel `x` of an uncompressed stored row of 1, 4 or 8 bits per pixel; the
// leftmost pixel sits in the highest bits of the first byte.
unsigned IndexAt(const std::uint8_t* row, std::int32_t x, int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1:
      return (row[x / 8] >> (7 - x % 8)) & 1u;
    case 4:
      return (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0Fu;
    default:
      return row[x];
  }
}

// The stored row that holds image row `imageRow` (0 at the top).
const std::uint8_t* StoredRow(const BmpLayout& layout, std::span<const std::uint8_t> file,
                              std::int32_t imageRow) {
  const std::int32_t stored = layout.TopDown ? imageRow : layout.Height - 1 - imageRow;
  return file.data() + layout.DataOffset + layout.RowBytes * static_cast<std::size_t>(stored);
}

void CheckIndices(const BmpLayout& layout, std::span<const std::uint8_t> file) {
  if (layout.ColourCount >= (1u << layout.BitsPerPixel)) return;  // every index is valid
  for (std::int32_t y = 0; y < layout.Height; ++y) {
    const std::uint8_t* row = StoredRow(layout, file, y);
    for (std::int32_t x = 0; x < layout.Width; ++x) {
      if (IndexAt(row, x, layout.BitsPerPixel) >= layout.ColourCount) {
        Refuse("a palette index lies beyond the palette");
      }
    }
  }
}

// One channel of a 32-bit pixel through its mask, widened or narrowed to 8 bits.
class ChannelMask {
 public:
  explicit ChannelMask(std::uint32_t mask)
      : mask_(mask), shift_(mask == 0 ? 0 : std::countr_zero(mask)), bits_(std::popcount(mask)) {}

  std::uint8_t Extract(std::uint32_t pixel) const {
    if (bits_ == 0) return 0;
    const std::uint32_t value = (pixel & mask_) >> shift_;
    if (bits_ >= 8) return static_cast<std::uint8_t>(value >> (bits_ - 8));
    return static_cast<std::uint8_t>(value * 255u / ((1u << bits_) - 1u));
  }

 private:
  std::uint32_t mask_;
  int shift_;
  int bits_;
};

void DecodeIndexed(const BmpLayout& layout, std::span<const std::uint8_t> file, std::uint8_t* out) {
  for (std::int32_t y = 0; y < layout.Height; ++y) {
    const std::uint8_t* row = StoredRow(layout, file, y);
    std::uint8_t* target = out + static_cast<std::size_t>(y) * layout.Width;
    if (layout.BitsPerPixel == 8) {
      std::copy_n(row, layout.Width, target);
    } else {
      for (std::int32_t x = 0; x < layout.Width; ++x) {
        target[x] = static_cast<std::uint8_t>(IndexAt(row, x, layout.BitsPerPixel));
      }
    }
  }
}

void DecodeTrueColour(const BmpLayout& layout, std::span<const std::uint8_t> file,
                      std::uint8_t* out) {
  const std::size_t outRowBytes =
      static_cast<std::size_t>(layout.Width) * (layout.BitsPerPixel / 8);
  const ChannelMask red(layout.RedMask), green(layout.GreenMask), blue(layout.BlueMask);
  for (std::int32_t y = 0; y < layout.Height; ++y) {
    const std::uint8_t* row = StoredRow(layout, file, y);
    std::uint8_t* target = out + static_cast<std::size_t>(y) * outRowBytes;
    if (layout.BitsPerPixel == 24) {
      std::copy_n(row, outRowBytes, target);
      continue;
    }
    const std::span<const std::uint8_t> stored(row, outRowBytes);
    for (std::int32_t x = 0; x < layout.Width; ++x) {
      const std::uint32_t pixel = ReadU32(stored, 4 * static_cast<std::size_t>(x));
      target[4 * x + 0] = blue.Extract(pixel);
      target[4 * x + 1] = green.Extract(pixel);
      target[4 * x + 2] = red.Extract(pixel);
      target[4 * x + 3] = 0;
    }
  }
}

PaletteEntries ReadPalette(const BmpLayout& layout, std::span<const std::uint8_t> file) {
  PaletteEntries palette{};
  for (std::uint32_t i = 0; i < layout.ColourCount; ++i) {
    const std::uint8_t* entry = file.data() + layout.PaletteOffset + 4 * std::size_t{i};
    palette[i] = static_cast<std::uint32_t>(RGB(entry[2], entry[1], entry[0]));
  }
  return palette;
}

// Appends bytes from the stream until `buffer` holds `target` bytes or the
// stream ends. The buffer at most doubles at each step (64 KiB to start) and
// never grows beyond `target`, so memory follows the bytes the stream really
// has, not what a header claims.
void ReadUpTo(std::istream& stream, std::vector<std::uint8_t>& buffer, std::size_t target) {
  constexpr std::size_t FirstChunk = std::size_t{1} << 16;
  while (buffer.size() < target && stream.good()) {
    const std::size_t had = buffer.size();
    const std::size_t grown = std::min(target, had + std::max(had, FirstChunk));
    if (grown > buffer.capacity()) buffer.reserve(grown);
    buffer.resize(grown);
    stream.read(reinterpret_cast<char*>(buffer.data() + had),
                static_cast<std::streamsize>(grown - had));
    buffer.resize(had + static_cast<std::size_t>(stream.gcount()));
  }
  if (stream.bad()) {
    throw PlatformError(ErrorFileNotFound, "The bitmap stream cannot be read");
  }
}

}  // namespace

DecodedImage DecodeBmp(std::span<const std::uint8_t> file) {
  const BmpLayout layout = ParseBmpHeaders(file);
  if (file.size() < layout.FileBytes()) Refuse("the pixel data runs past the end of the file");
  const std::span<const std::uint8_t> data = file.subspan(layout.DataOffset, layout.DataBytes);

  const bool indexed = layout.BitsPerPixel <= 8;
  const bool runLength = layout.Coding == BmpCoding::Rle8 || layout.Coding == BmpCoding::Rle4;
  if (runLength) {
    bmp::WalkRunLength(layout, data, nullptr);
  } else if (indexed) {
    CheckIndices(layout, file);
  }

  // Every check has passed: from here on only allocation can fail.
  DecodedImage image;
  image.Width = layout.Width;
  image.Height = layout.Height;
  image.Format = indexed                     ? PixelFormat::pf8bit
                 : layout.BitsPerPixel == 24 ? PixelFormat::pf24bit
                                             : PixelFormat::pf32bit;
  if (indexed) image.Palette = ReadPalette(layout, file);
  const std::size_t bytes = static_cast<std::size_t>(layout.Width) * layout.Height *
                            static_cast<std::size_t>(BytesPerPixel(image.Format));
  try {
    image.Pixels.assign(bytes, 0);
  } catch (const std::bad_alloc&) {
    throw PlatformError(ErrorNotEnoughMemory, "Not enough memory for the bitmap image");
  }
  if (runLength) {
    bmp::WalkRunLength(layout, data, image.Pixels.data());
  } else if (indexed) {
    DecodeIndexed(layout, file, image.Pixels.data());
  } else {
    DecodeTrueColour(layout, file, image.Pixels.data());
  }
  return image;
}

DecodedImage ReadBmp(std::istream& stream) {
  std::vector<std::uint8_t> file;
  try {
    // The headers announce their own length step by step.
    for (std::size_t need = BmpHeaderBytes(file); file.size() < need; need = BmpHeaderBytes(file)) {
      ReadUpTo(stream, file, need);
      if (file.size() < need) Refuse("the file ends inside its headers");
    }
    const BmpLayout layout = ParseBmpHeaders(file);
    ReadUpTo(stream, file, layout.FileBytes());
  } catch (const std::ios_base::failure&) {
    throw PlatformError(ErrorFileNotFound, "The bitmap stream cannot be read");
  } catch (const std::bad_alloc&) {
    throw PlatformError(ErrorNotEnoughMemory, "Not enough memory to read the bitmap");
  }
  return DecodeBmp(file);
}

}  // namespace platform
