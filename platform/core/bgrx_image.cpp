#include "platform/core/bgrx_image.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/core/error.h"

namespace platform {

namespace {

int SourceBytesPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::pf8bit:
      return 1;
    case PixelFormat::pf24bit:
      return 3;
    case PixelFormat::pf32bit:
      return 4;
  }
  throw PlatformError(ErrorInvalidParameter, "Unknown pixel format");
}

// Clears the fourth byte of a pixel loaded as one 32-bit word.
constexpr std::uint32_t KeepBlueGreenRed =
    std::endian::native == std::endian::little ? 0x00FFFFFFu : 0xFFFFFF00u;

// The view's X byte in the place of a pixel's fourth byte, loaded as one
// 32-bit word, to be or'ed in.
std::uint32_t FourthWord(const BgrxView& view) {
  return std::endian::native == std::endian::little ? std::uint32_t{view.Fourth} << 24
                                                     : std::uint32_t{view.Fourth};
}

void PutBgr(std::uint8_t* out, std::uint8_t blue, std::uint8_t green, std::uint8_t red,
            std::uint8_t fourth) {
  out[0] = blue;
  out[1] = green;
  out[2] = red;
  out[3] = fourth;
}

bool HasPixels(const BitmapHandle& source) {
  return source.Pixels != nullptr && source.Width > 0 && source.Height > 0;
}

// The source's bytes per pixel, once its rows and palette are found fit to
// read.
int CheckedBytesPerPixel(const BitmapHandle& source) {
  const int sourceBytes = SourceBytesPerPixel(source.Format);
  if (static_cast<std::int64_t>(source.Stride) <
      static_cast<std::int64_t>(source.Width) * sourceBytes) {
    throw PlatformError(ErrorInvalidParameter, "The bitmap's rows are shorter than its width");
  }
  if (source.Format == PixelFormat::pf8bit && source.Palette == nullptr) {
    throw PlatformError(ErrorInvalidParameter, "The 8-bit bitmap has no palette");
  }
  return sourceBytes;
}

const std::uint8_t* SourceAt(const BitmapHandle& source, int sourceBytes, std::int32_t x,
                             std::int32_t y) {
  return source.Pixels + static_cast<std::size_t>(y) * source.Stride +
         static_cast<std::size_t>(x) * sourceBytes;
}

// One source pixel as the word a BGRX pixel is in memory, with `fourth`
// (FourthWord's) for its fourth byte.
std::uint32_t BgrxWordAt(const std::uint8_t* in, const BitmapHandle& source,
                         std::uint32_t fourth) {
  std::uint32_t word;
  if (source.Format == PixelFormat::pf32bit) {
    std::memcpy(&word, in, 4);
    return (word & KeepBlueGreenRed) | fourth;
  }
  std::uint8_t bytes[4];
  if (source.Format == PixelFormat::pf8bit) {
    const auto rgb = static_cast<Colour>((*source.Palette)[*in]);
    PutBgr(bytes, BlueOf(rgb), GreenOf(rgb), RedOf(rgb), 0);
  } else {
    PutBgr(bytes, in[0], in[1], in[2], 0);
  }
  std::memcpy(&word, bytes, 4);
  return word | fourth;
}

// Four pixels in one vector register, where the target has them (the
// compiler makes scalar code where it has none).
using FourPixels = std::uint32_t __attribute__((vector_size(16)));

void StoreFour(std::uint8_t* out, FourPixels pixels) { std::memcpy(out, &pixels, 16); }

// One row of `width` 32-bit source pixels, each written Factor times side
// by side, four source pixels at a time: loaded together, their fourth
// bytes set to `fourth` (FourthWord's), spread over Factor vectors and
// stored whole.
template <int Factor>
void WidenRow32(const std::uint8_t* in, std::uint8_t* out, std::int32_t width,
                std::uint32_t fourth) {
  static_assert(Factor == 2 || Factor == 3);
  std::int32_t column = 0;
  for (; column + 4 <= width; column += 4, in += 16, out += 16 * Factor) {
    FourPixels pixels;
    std::memcpy(&pixels, in, 16);
    pixels = (pixels & KeepBlueGreenRed) | fourth;
    if constexpr (Factor == 2) {
      StoreFour(out, __builtin_shufflevector(pixels, pixels, 0, 0, 1, 1));
      StoreFour(out + 16, __builtin_shufflevector(pixels, pixels, 2, 2, 3, 3));
    } else {
      StoreFour(out, __builtin_shufflevector(pixels, pixels, 0, 0, 0, 1));
      StoreFour(out + 16, __builtin_shufflevector(pixels, pixels, 1, 1, 2, 2));
      StoreFour(out + 32, __builtin_shufflevector(pixels, pixels, 2, 3, 3, 3));
    }
  }
  for (; column < width; ++column, in += 4) {
    std::uint32_t pixel;
    std::memcpy(&pixel, in, 4);
    pixel = (pixel & KeepBlueGreenRed) | fourth;
    for (int copy = 0; copy < Factor; ++copy, out += 4) std::memcpy(out, &pixel, 4);
  }
}

void WidenRow(const std::uint8_t* in, std::uint8_t* out, std::int32_t width,
              const BitmapHandle& source, int sourceBytes, std::int32_t factor,
              std::uint32_t fourth) {
  if (source.Format == PixelFormat::pf32bit) {
    if (factor == 2) return WidenRow32<2>(in, out, width, fourth);
    if (factor == 3) return WidenRow32<3>(in, out, width, fourth);
  }
  for (std::int32_t column = 0; column < width; ++column, in += sourceBytes) {
    const std::uint32_t pixel = BgrxWordAt(in, source, fourth);
    for (std::int32_t copy = 0; copy < factor; ++copy, out += 4) std::memcpy(out, &pixel, 4);
  }
}

}  // namespace

CopyRegion ClipCopy(std::int32_t destWidth, std::int32_t destHeight, std::int32_t x, std::int32_t y,
                    std::int32_t width, std::int32_t height, std::int32_t sourceWidth,
                    std::int32_t sourceHeight, std::int32_t sourceX, std::int32_t sourceY) {
  // In destination coordinates: the copy, the destination, and the source
  // image placed so that its (sourceX, sourceY) lands on (x, y).
  const std::int64_t sourceLeft = std::int64_t{x} - sourceX;
  const std::int64_t sourceTop = std::int64_t{y} - sourceY;
  const WideRect region =
      Intersect(Intersect(SpanOf(x, y, width, height), BoundsOf(destWidth, destHeight)),
                SpanOf(sourceLeft, sourceTop, sourceWidth, sourceHeight));
  if (region.Empty()) return CopyRegion{};
  return CopyRegion{static_cast<std::int32_t>(region.Left),
                    static_cast<std::int32_t>(region.Top),
                    static_cast<std::int32_t>(region.Left - sourceLeft),
                    static_cast<std::int32_t>(region.Top - sourceTop),
                    static_cast<std::int32_t>(region.Width()),
                    static_cast<std::int32_t>(region.Height())};
}

void FillBgrx(BgrxView dest, Colour background) {
  if (dest.Width <= 0 || dest.Height <= 0) return;
  std::uint8_t pixel[4];
  PutBgr(pixel, BlueOf(background), GreenOf(background), RedOf(background), dest.Fourth);
  // The top row a whole pixel at a time, every other row a copy of it.
  const std::size_t rowBytes = static_cast<std::size_t>(dest.Width) * 4;
  for (std::size_t i = 0; i < rowBytes; i += 4) std::memcpy(dest.Pixels + i, pixel, 4);
  for (std::int32_t row = 1; row < dest.Height; ++row) {
    std::memcpy(dest.Pixels + static_cast<std::size_t>(row) * rowBytes, dest.Pixels, rowBytes);
  }
}

CopyRegion CopyIntoBgrx(BgrxView dest, std::int32_t x, std::int32_t y, std::int32_t width,
                        std::int32_t height, const BitmapHandle& source, std::int32_t sourceX,
                        std::int32_t sourceY) {
  if (!HasPixels(source)) return CopyRegion{};
  const int sourceBytes = CheckedBytesPerPixel(source);
  const CopyRegion region = ClipCopy(dest.Width, dest.Height, x, y, width, height, source.Width,
                                     source.Height, sourceX, sourceY);
  const std::size_t destStride = static_cast<std::size_t>(dest.Width) * 4;
  const std::uint32_t fourth = FourthWord(dest);
  for (std::int32_t row = 0; row < region.Height; ++row) {
    const std::uint8_t* in = SourceAt(source, sourceBytes, region.SourceX, region.SourceY + row);
    std::uint8_t* out = dest.Pixels + static_cast<std::size_t>(region.DestY + row) * destStride +
                        static_cast<std::size_t>(region.DestX) * 4;
    if (source.Format == PixelFormat::pf32bit) {
      // The frame of every tick: whole pixels with the view's fourth byte,
      // in a loop the compiler turns into vector code.
      for (std::int32_t column = 0; column < region.Width; ++column) {
        std::uint32_t pixel;
        std::memcpy(&pixel, in + 4 * column, 4);
        pixel = (pixel & KeepBlueGreenRed) | fourth;
        std::memcpy(out + 4 * column, &pixel, 4);
      }
      continue;
    }
    for (std::int32_t column = 0; column < region.Width; ++column, in += sourceBytes, out += 4) {
      if (source.Format == PixelFormat::pf8bit) {
        const auto rgb = static_cast<Colour>((*source.Palette)[*in]);
        PutBgr(out, BlueOf(rgb), GreenOf(rgb), RedOf(rgb), dest.Fourth);
      } else {
        PutBgr(out, in[0], in[1], in[2], dest.Fourth);
      }
    }
  }
  return region;
}

CopyRegion EnlargeIntoBgrx(BgrxView dest, Scale scale, std::int32_t x, std::int32_t y,
                           std::int32_t width, std::int32_t height, const BitmapHandle& source,
                           std::int32_t sourceX, std::int32_t sourceY) {
  if (!HasPixels(source)) return CopyRegion{};
  const int sourceBytes = CheckedBytesPerPixel(source);
  const std::int32_t factor = scale.Factor;
  const CopyRegion region = ClipCopy(dest.Width / factor, dest.Height / factor, x, y, width, height,
                                     source.Width, source.Height, sourceX, sourceY);
  const std::size_t destStride = static_cast<std::size_t>(dest.Width) * 4;
  const std::size_t blockRowBytes = static_cast<std::size_t>(region.Width) * factor * 4;
  for (std::int32_t row = 0; row < region.Height; ++row) {
    const std::uint8_t* in = SourceAt(source, sourceBytes, region.SourceX, region.SourceY + row);
    std::uint8_t* out = dest.Pixels +
                        static_cast<std::size_t>(region.DestY + row) * factor * destStride +
                        static_cast<std::size_t>(region.DestX) * factor * 4;
    // The first device row of the blocks, then the same bytes again below
    // it, read back while they are still in cache.
    WidenRow(in, out, region.Width, source, sourceBytes, factor, FourthWord(dest));
    for (std::int32_t copy = 1; copy < factor; ++copy) {
      std::memcpy(out + copy * destStride, out, blockRowBytes);
    }
  }
  return region;
}

BgrxImage::BgrxImage(std::int32_t width, std::int32_t height, Colour background)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
  bytes_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  FillBgrx(BgrxView{bytes_.data(), width_, height_}, background);
}

CopyRegion CopyAtScale(BgrxView dest, Scale scale, std::int32_t x, std::int32_t y,
                       std::int32_t width, std::int32_t height, const BitmapHandle& source,
                       std::int32_t sourceX, std::int32_t sourceY) {
  if (scale.Factor == 1) return CopyIntoBgrx(dest, x, y, width, height, source, sourceX, sourceY);
  return EnlargeIntoBgrx(dest, scale, x, y, width, height, source, sourceX, sourceY);
}

CopyRegion BgrxImage::CopyFrom(std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, const BitmapHandle& source,
                               std::int32_t sourceX, std::int32_t sourceY) {
  return CopyIntoBgrx(BgrxView{bytes_.data(), width_, height_}, x, y, width, height, source,
                      sourceX, sourceY);
}

}  // namespace platform
