#pragma once
// A raster bitmap with a settable size and pixel format, a canvas that fills
// rectangles with its brush colour, direct access to each pixel row, and a
// drawing handle that BitBlt copies from.
//
// Layout: row 0 is the top row; a row is width * bytes-per-pixel bytes with no
// padding. 32 bits: blue, green, red, then a fourth byte that is never shown.
// 24 bits: blue, green, red. 8 bits: one index into a 256-entry palette.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/colour.h"
#include "platform/geometry.h"

namespace platform {

enum class PixelFormat { pf8bit, pf24bit, pf32bit };

int BytesPerPixel(PixelFormat format);

class TBitmap;

struct TBrush {
  Colour Color = RGB(255, 255, 255);
};

class TCanvas {
 public:
  explicit TCanvas(TBitmap& owner) : owner_(owner) {}
  TBrush Brush;
  // Fills the rectangle, clipped to the bitmap, with the brush colour
  // (system colours resolved first). Left and top inclusive, right and
  // bottom exclusive.
  void FillRect(const Rect& rect);

 private:
  TBitmap& owner_;
};

// What BitBlt reads: the bitmap's pixels as they are, in its own format.
struct BitmapHandle {
  const std::uint8_t* Pixels = nullptr;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Stride = 0;  // bytes from one row to the next
  PixelFormat Format = PixelFormat::pf32bit;
  const std::array<std::uint32_t, 256>* Palette = nullptr;  // 8 bits only; 0x00RRGGBB
};

class TBitmap {
 public:
  TBitmap();  // empty (0 x 0), 24 bits per pixel
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;
  virtual ~TBitmap();

  // Replaces the image, size and format with a copy of source's.
  virtual void Assign(const TBitmap& source);
  // Reads a BMP image. A file that cannot be read or is malformed raises
  // PlatformError and leaves the bitmap as it was.
  virtual void LoadFromFile(const std::string& fileName);
  virtual void LoadFromStream(std::istream& stream);

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  // Changing the size keeps the pixel format and the pixels that still fit;
  // new pixels are black. A negative size counts as 0.
  void SetWidth(std::int32_t width);
  void SetHeight(std::int32_t height);
  PixelFormat GetPixelFormat() const { return format_; }
  // Converts the existing pixels to the new format.
  void SetPixelFormat(PixelFormat format);

  // The address of pixel row `row` (0 at the top). Raises PlatformError for
  // a row outside 0 to Height() - 1.
  std::uint8_t* ScanLine(std::int32_t row);
  const std::uint8_t* ScanLine(std::int32_t row) const;

  TCanvas& Canvas() { return canvas_; }
  BitmapHandle Handle() const;

  // 8 bits per pixel only: the colour of each index, 0x00RRGGBB.
  const std::array<std::uint32_t, 256>& Palette() const { return palette_; }

 private:
  void Resize(std::int32_t width, std::int32_t height);

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  PixelFormat format_ = PixelFormat::pf24bit;
  std::vector<std::uint8_t> pixels_;
  std::array<std::uint32_t, 256> palette_{};
  TCanvas canvas_{*this};

  friend class TCanvas;
};

}  // namespace platform
