#pragma once
// A raster bitmap with a settable size and pixel format, a canvas that fills
// rectangles with its brush colour, direct access to each pixel row, and a
// drawing handle that BitBlt copies from.
//
// Layout: row 0 is the top row; a row is width * bytes-per-pixel bytes with no
// padding, and the rows follow one another with no gap, so row r starts
// r * Stride() bytes after row 0. 32 bits: blue, green, red, then a fourth
// byte that is never shown (0 wherever this class writes a pixel). 24 bits:
// blue, green, red. 8 bits: one index into a 256-entry palette.
//
// Sizes: a bitmap is at most MaxBitmapSide pixels wide and high and holds at
// most MaxBitmapPixels pixels; asking for more raises PlatformError and
// changes nothing, so no size arithmetic can overflow and no absurd amount of
// memory is ever requested. The pixel limit keeps the largest image at
// 64 MiB in 32 bits, the format every surface ends up in, so a small file
// that claims a large image cannot make a load ask for more.
//
// Storage: a 32-bit image that the bitmap makes itself (a new size, a
// conversion, a copy) lives in storage lent by the application's backend
// where it lends one, so that the window system reads the pixels where they
// are drawn; otherwise, and for a loaded image, on the heap. The handle
// names the lent storage, so that a copy to a window can show it as it is.
//
// Writing: while the window system may still be reading the last frame
// shown from lent storage, the pixels must not be written. FillRect and
// the writable ScanLine wait for that themselves; a write through
// PixelData() (and so TABitmap's BlendRect, which is called for every cell
// and must stay cheap) does not: code that writes that way calls
// AwaitWritable() once before the first write of a frame.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "platform/bitmap/pixel_memory.h"
#include "platform/core/colour.h"
#include "platform/core/geometry.h"
#include "platform/core/pixels.h"

namespace platform {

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
  // bottom exclusive; an empty or inverted rectangle fills nothing. In
  // 8 bits the colour is the nearest one of the palette.
  void FillRect(const Rect& rect);

 private:
  TBitmap& owner_;
};

class TBitmap {
 public:
  TBitmap();  // empty (0 x 0), 24 bits per pixel, the default palette
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;
  virtual ~TBitmap();

  // Replaces the image, size, format and palette with a copy of source's.
  // Where the copy cannot be made the bitmap stays as it was.
  virtual void Assign(const TBitmap& source);
  // Reads a BMP image (platform/bitmap/bmp/bmp_reader.h says what is
  // accepted). A file that cannot be read or is malformed raises
  // PlatformError and leaves the bitmap as it was; so does a path that is not a regular file (a
  // directory, a device, a FIFO), refused at once without waiting for data.
  // 1-, 4- and 8-bit images load as 8 bits with their palette, 24-bit images
  // as 24 bits, 32-bit images as 32 bits.
  virtual void LoadFromFile(const std::string& fileName);
  // Reads the image from the stream's current position and leaves the stream
  // just after the image's pixel data.
  virtual void LoadFromStream(std::istream& stream);

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  // Changing the size keeps the pixel format and the pixels that still fit;
  // new pixels are zero bytes: black in 24 and 32 bits, palette index 0 in
  // 8 bits. A negative size counts as 0. A size beyond the limits above
  // raises PlatformError and changes nothing.
  void SetWidth(std::int32_t width);
  void SetHeight(std::int32_t height);
  PixelFormat GetPixelFormat() const { return format_; }
  // Converts the existing pixels to the new format. To 8 bits, the palette
  // becomes the default one and each pixel its nearest colour there.
  void SetPixelFormat(PixelFormat format);

  // The address of pixel row `row` (0 at the top). Raises PlatformError for
  // a row outside 0 to Height() - 1. The writable one first waits until the
  // pixels may be written.
  std::uint8_t* ScanLine(std::int32_t row);
  const std::uint8_t* ScanLine(std::int32_t row) const;

  // The address of row 0 without any check, for loops that have clipped
  // their rows already (nullptr while the bitmap holds no pixels), and the
  // bytes from one row to the next.
  std::uint8_t* PixelData() { return pixels_.Data(); }
  const std::uint8_t* PixelData() const { return pixels_.Data(); }
  std::int32_t Stride() const { return width_ * BytesPerPixel(format_); }
  // Returns once the pixels may be written: at once unless they live in
  // lent storage that the window system may still be reading.
  void AwaitWritable() { pixels_.AwaitWritable(); }

  TCanvas& Canvas() { return canvas_; }
  BitmapHandle Handle() const;

  // 8 bits per pixel only: the colour of each index, as a colour value.
  const PaletteEntries& Palette() const { return palette_; }

 protected:
  // True where Assign and the loads are to deliver their image in 32 bits
  // whatever the source's format: the image is then made in 32 bits
  // straight away, never held in two formats at once. A plain bitmap takes
  // the source's own format.
  virtual bool DeliversIn32Bits() const { return false; }
  // Takes over other's image, size, format and palette, leaving it empty.
  // Cannot fail.
  void TakeOver(TBitmap& other) noexcept;

 private:
  void Resize(std::int32_t width, std::int32_t height);
  // This bitmap's pixels in `format`, in memory of their own.
  PixelMemory ConvertedPixels(PixelFormat format) const;
  // Takes over a complete image; cannot fail.
  void Adopt(std::int32_t width, std::int32_t height, PixelFormat format, PixelMemory&& pixels,
             const PaletteEntries& palette);

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  PixelFormat format_ = PixelFormat::pf24bit;
  PixelMemory pixels_;
  PaletteEntries palette_{};
  TCanvas canvas_{*this};

  friend class TCanvas;
};

}  // namespace platform
