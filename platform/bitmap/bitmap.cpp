#include "platform/bitmap/bitmap.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/bitmap/bmp/bmp_reader.h"
#include "platform/bitmap/palette.h"
#include "platform/bitmap/regular_file.h"
#include "platform/core/error.h"

namespace platform {

namespace {

// Raises PlatformError unless a width x height image of `format` is within
// the limits; then its byte count fits easily in std::size_t.
std::size_t CheckedByteCount(std::int32_t width, std::int32_t height, PixelFormat format) {
  if (width > MaxBitmapSide || height > MaxBitmapSide ||
      std::int64_t{width} * height > MaxBitmapPixels) {
    throw PlatformError(
        ErrorInvalidParameter,
        "Bitmap size " + std::to_string(width) + " x " + std::to_string(height) + " is too large");
  }
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
         static_cast<std::size_t>(BytesPerPixel(format));
}

// Zeroed memory for a width x height image of `format`, within the limits.
PixelMemory AllocatePixels(std::int32_t width, std::int32_t height, PixelFormat format) {
  CheckedByteCount(width, height, format);
  return PixelMemory::ForImage(width, height, format);
}

// The colour of one pixel as a plain colour value.
Colour PixelRgb(const std::uint8_t* pixel, PixelFormat format, const PaletteEntries& palette) {
  if (format == PixelFormat::pf8bit) return static_cast<Colour>(palette[*pixel]);
  return RGB(pixel[2], pixel[1], pixel[0]);
}

}  // namespace

TBitmap::TBitmap() : palette_(DefaultPalette()) {}

TBitmap::~TBitmap() = default;

void TBitmap::Assign(const TBitmap& source) {
  if (&source == this) return;
  const PixelFormat format = DeliversIn32Bits() ? PixelFormat::pf32bit : source.format_;
  Adopt(source.width_, source.height_, format, source.ConvertedPixels(format), source.palette_);
}

void TBitmap::LoadFromFile(const std::string& fileName) {
  RegularFile file(fileName);
  LoadFromStream(file.Stream());
}

void TBitmap::LoadFromStream(std::istream& stream) {
  DecodedImage image =
      ReadBmp(stream, DeliversIn32Bits() ? BmpPixels::Widened32 : BmpPixels::AsStored);
  Adopt(image.Width, image.Height, image.Format, PixelMemory::FromBytes(std::move(image.Pixels)),
        image.Indexed ? image.Palette : DefaultPalette());
}

void TBitmap::SetWidth(std::int32_t width) { Resize(std::max(width, 0), height_); }

void TBitmap::SetHeight(std::int32_t height) { Resize(width_, std::max(height, 0)); }

void TBitmap::Resize(std::int32_t width, std::int32_t height) {
  if (width == width_ && height == height_) return;
  PixelMemory resized = AllocatePixels(width, height, format_);
  const std::size_t bpp = static_cast<std::size_t>(BytesPerPixel(format_));
  const std::size_t keptRowBytes = static_cast<std::size_t>(std::min(width, width_)) * bpp;
  const std::int32_t keptRows = keptRowBytes == 0 ? 0 : std::min(height, height_);
  for (std::int32_t row = 0; row < keptRows; ++row) {
    std::memcpy(resized.Data() + static_cast<std::size_t>(row) * width * bpp,
                pixels_.Data() + static_cast<std::size_t>(row) * width_ * bpp, keptRowBytes);
  }
  pixels_ = std::move(resized);
  width_ = width;
  height_ = height;
}

void TBitmap::SetPixelFormat(PixelFormat format) {
  if (format == format_) return;
  pixels_ = ConvertedPixels(format);
  format_ = format;
  if (format == PixelFormat::pf8bit) palette_ = DefaultPalette();
}

PixelMemory TBitmap::ConvertedPixels(PixelFormat format) const {
  PixelMemory converted = AllocatePixels(width_, height_, format);
  const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  if (count == 0) return converted;
  if (format == format_) {
    std::memcpy(converted.Data(), pixels_.Data(),
                count * static_cast<std::size_t>(BytesPerPixel(format)));
    return converted;
  }
  const std::size_t fromBpp = static_cast<std::size_t>(BytesPerPixel(format_));
  const std::size_t toBpp = static_cast<std::size_t>(BytesPerPixel(format));
  for (std::size_t i = 0; i < count; ++i) {
    const Colour rgb = PixelRgb(pixels_.Data() + i * fromBpp, format_, palette_);
    const std::uint8_t red = RedOf(rgb), green = GreenOf(rgb), blue = BlueOf(rgb);
    std::uint8_t* to = converted.Data() + i * toBpp;
    if (format == PixelFormat::pf8bit) {
      to[0] = DefaultPaletteIndex(red, green, blue);
    } else {
      to[0] = blue;
      to[1] = green;
      to[2] = red;  // a fourth byte stays 0
    }
  }
  return converted;
}

std::uint8_t* TBitmap::ScanLine(std::int32_t row) {
  std::uint8_t* line = const_cast<std::uint8_t*>(std::as_const(*this).ScanLine(row));
  AwaitWritable();
  return line;
}

const std::uint8_t* TBitmap::ScanLine(std::int32_t row) const {
  if (row < 0 || row >= height_) {
    throw PlatformError(ErrorInvalidParameter, "Scan line " + std::to_string(row) +
                                                           " out of range (height " +
                                                           std::to_string(height_) + ")");
  }
  return pixels_.Data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(Stride());
}

BitmapHandle TBitmap::Handle() const {
  BitmapHandle handle;
  handle.Pixels = pixels_.Data();
  handle.Width = width_;
  handle.Height = height_;
  handle.Stride = Stride();
  handle.Format = format_;
  handle.Palette = format_ == PixelFormat::pf8bit ? &palette_ : nullptr;
  handle.Storage = pixels_.Lent();
  return handle;
}

void TBitmap::TakeOver(TBitmap& other) noexcept {
  Adopt(other.width_, other.height_, other.format_, std::move(other.pixels_), other.palette_);
  other.width_ = 0;
  other.height_ = 0;
}

void TBitmap::Adopt(std::int32_t width, std::int32_t height, PixelFormat format,
                    PixelMemory&& pixels, const PaletteEntries& palette) {
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
  format_ = format;
  palette_ = palette;
}

}  // namespace platform
