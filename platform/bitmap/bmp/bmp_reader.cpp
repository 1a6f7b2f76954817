// The decoding half of the BMP reader. The headers have been checked by
// ParseBmpHeaders; here the pixel data is checked against the file's length
// and the palette before the image is allocated, then decoded.

#include "platform/bitmap/bmp/bmp_reader.h"

#include <algorithm>
#include <bit>
#include <istream>
#include <new>
#include <optional>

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

// Decodes one stored row (uncompressed) into one image row, in the layout
// asked for.
class RowDecoder {
 public:
  RowDecoder(const BmpLayout& layout, const PaletteEntries& palette, BmpPixels pixels)
      : layout_(layout),
        palette_(palette),
        widened_(pixels == BmpPixels::Widened32),
        red_(layout.RedMask),
        green_(layout.GreenMask),
        blue_(layout.BlueMask) {}

  void Decode(const std::uint8_t* stored, std::uint8_t* out) const {
    const std::int32_t width = layout_.Width;
    switch (layout_.BitsPerPixel) {
      case 24:
        if (!widened_) {
          std::copy_n(stored, 3 * static_cast<std::size_t>(width), out);
          return;
        }
        for (std::int32_t x = 0; x < width; ++x, stored += 3, out += 4) {
          out[0] = stored[0];
          out[1] = stored[1];
          out[2] = stored[2];
          out[3] = 0;
        }
        return;
      case 32: {
        const std::span<const std::uint8_t> row(stored, 4 * static_cast<std::size_t>(width));
        for (std::int32_t x = 0; x < width; ++x, out += 4) {
          const std::uint32_t pixel = ReadU32(row, 4 * static_cast<std::size_t>(x));
          out[0] = blue_.Extract(pixel);
          out[1] = green_.Extract(pixel);
          out[2] = red_.Extract(pixel);
          out[3] = 0;
        }
        return;
      }
      default:
        for (std::int32_t x = 0; x < width; ++x) {
          const unsigned index = IndexAt(stored, x, layout_.BitsPerPixel);
          if (widened_) {
            bmp::PutColour(out + 4 * static_cast<std::size_t>(x), palette_[index]);
          } else {
            out[x] = static_cast<std::uint8_t>(index);
          }
        }
        return;
    }
  }

 private:
  const BmpLayout& layout_;
  const PaletteEntries& palette_;
  bool widened_;
  ChannelMask red_, green_, blue_;
};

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

// How many bytes the stream holds from its position on, where it can tell
// (it can seek); its position is kept.
std::optional<std::size_t> BytesLeft(std::istream& stream) {
  const std::istream::pos_type here = stream.tellg();
  if (here == std::istream::pos_type(-1)) return std::nullopt;
  stream.seekg(0, std::ios::end);
  const std::istream::pos_type end = stream.tellg();
  stream.clear();
  stream.seekg(here);
  if (end == std::istream::pos_type(-1) || end < here || !stream) {
    stream.clear();
    return std::nullopt;
  }
  return static_cast<std::size_t>(end - here);
}

// The image the checked layout describes, its pixels zero; widened from
// run-length data, the colour of index 0, which is what the data leaves
// where it does not reach.
DecodedImage AllocateImage(const BmpLayout& layout, std::span<const std::uint8_t> file,
                           BmpPixels pixels) {
  DecodedImage image;
  image.Width = layout.Width;
  image.Height = layout.Height;
  image.Indexed = layout.BitsPerPixel <= 8;
  image.Format = pixels == BmpPixels::Widened32 ? PixelFormat::pf32bit
                 : image.Indexed                ? PixelFormat::pf8bit
                 : layout.BitsPerPixel == 24    ? PixelFormat::pf24bit
                                                : PixelFormat::pf32bit;
  if (image.Indexed) image.Palette = ReadPalette(layout, file);
  const std::size_t count = static_cast<std::size_t>(layout.Width) * layout.Height;
  try {
    image.Pixels.assign(count * static_cast<std::size_t>(BytesPerPixel(image.Format)), 0);
  } catch (const std::bad_alloc&) {
    throw PlatformError(ErrorNotEnoughMemory, "Not enough memory for the bitmap image");
  }
  const bool runLength = layout.Coding == BmpCoding::Rle8 || layout.Coding == BmpCoding::Rle4;
  if (runLength && image.Format == PixelFormat::pf32bit && image.Palette[0] != 0) {
    for (std::size_t i = 0; i < count; ++i) bmp::PutColour(&image.Pixels[4 * i], image.Palette[0]);
  }
  return image;
}

std::uint8_t* ImageRow(DecodedImage& image, const BmpLayout& layout, std::int32_t stored) {
  const std::int32_t row = layout.TopDown ? stored : layout.Height - 1 - stored;
  return image.Pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(image.Width) *
                                   static_cast<std::size_t>(BytesPerPixel(image.Format));
}

// Decodes uncompressed 24- or 32-bit pixel data straight from the stream,
// one stored row at a time, once the stream is known to hold all of it.
DecodedImage ReadRows(std::istream& stream, const BmpLayout& layout,
                      std::span<const std::uint8_t> headers, BmpPixels pixels) {
  DecodedImage image = AllocateImage(layout, headers, pixels);
  std::vector<std::uint8_t> row(layout.RowBytes);
  const RowDecoder decoder(layout, image.Palette, pixels);
  for (std::int32_t stored = 0; stored < layout.Height; ++stored) {
    stream.read(reinterpret_cast<char*>(row.data()), static_cast<std::streamsize>(row.size()));
    if (static_cast<std::size_t>(stream.gcount()) != row.size()) {
      if (stream.bad()) throw PlatformError(ErrorFileNotFound, "The bitmap stream cannot be read");
      Refuse("the pixel data runs past the end of the file");
    }
    decoder.Decode(row.data(), ImageRow(image, layout, stored));
  }
  return image;
}

}  // namespace

DecodedImage DecodeBmp(std::span<const std::uint8_t> file, BmpPixels pixels) {
  const BmpLayout layout = ParseBmpHeaders(file);
  if (file.size() < layout.FileBytes()) Refuse("the pixel data runs past the end of the file");
  const std::span<const std::uint8_t> data = file.subspan(layout.DataOffset, layout.DataBytes);

  const bool runLength = layout.Coding == BmpCoding::Rle8 || layout.Coding == BmpCoding::Rle4;
  if (runLength) {
    bmp::WalkRunLength(layout, data, nullptr);
  } else if (layout.BitsPerPixel <= 8) {
    CheckIndices(layout, file);
  }

  // Every check has passed: from here on only allocation can fail.
  DecodedImage image = AllocateImage(layout, file, pixels);
  if (runLength) {
    const bmp::RunTarget target{
        image.Pixels.data(), image.Format == PixelFormat::pf32bit ? &image.Palette : nullptr};
    bmp::WalkRunLength(layout, data, &target);
    return image;
  }
  const RowDecoder decoder(layout, image.Palette, pixels);
  for (std::int32_t stored = 0; stored < layout.Height; ++stored) {
    decoder.Decode(data.data() + layout.RowBytes * static_cast<std::size_t>(stored),
                   ImageRow(image, layout, stored));
  }
  return image;
}

DecodedImage ReadBmp(std::istream& stream, BmpPixels pixels) {
  std::vector<std::uint8_t> file;
  try {
    // The headers announce their own length step by step.
    for (std::size_t need = BmpHeaderBytes(file); file.size() < need; need = BmpHeaderBytes(file)) {
      ReadUpTo(stream, file, need);
      if (file.size() < need) Refuse("the file ends inside its headers");
    }
    const BmpLayout layout = ParseBmpHeaders(file);
    // True colour needs no check of its pixels, only that they are all
    // there: then they go from the stream to the image row by row.
    if (layout.BitsPerPixel >= 24) {
      ReadUpTo(stream, file, layout.DataOffset);
      const std::optional<std::size_t> left =
          file.size() == layout.DataOffset ? BytesLeft(stream) : std::nullopt;
      if (left) {
        if (*left < layout.DataBytes) Refuse("the pixel data runs past the end of the file");
        return ReadRows(stream, layout, file, pixels);
      }
    }
    ReadUpTo(stream, file, layout.FileBytes());
  } catch (const std::ios_base::failure&) {
    throw PlatformError(ErrorFileNotFound, "The bitmap stream cannot be read");
  } catch (const std::bad_alloc&) {
    throw PlatformError(ErrorNotEnoughMemory, "Not enough memory to read the bitmap");
  }
  return DecodeBmp(file, pixels);
}

}  // namespace platform
