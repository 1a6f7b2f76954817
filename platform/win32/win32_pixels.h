#pragma once
// 32-bit top-down DIB sections: the main window's picture, and the pixels of
// a bitmap that the Win32 backend lends, so that a frame is drawn straight
// into memory GDI reads and goes to the window by BitBlt, with no
// conversion on the way. Internal to the Win32 backend.

#include "platform/win32/win32_api.h"

#include <cstdint>
#include <memory>

#include "platform/core/pixel_storage.h"
#include "platform/win32/win32_handles.h"

namespace platform {

// A width x height DIB section of 32 bits a pixel, row 0 at the top, rows
// 4 * width bytes apart: the layout of BgrxImage and of PixelStorage. Sets
// `bits` to its pixels; an empty handle when Windows has no room for it.
BitmapObject MakeTopDownDib(std::int32_t width, std::int32_t height, std::uint8_t*& bits);

// A bitmap's pixels in a DIB section selected into a memory device context
// of its own, ready to be BitBlt from.
class DibPixels final : public PixelStorage {
 public:
  // nullptr when Windows cannot make the section or its device context.
  // Lent by `lender`, where it is a bitmap's pixels; none for a window's
  // own picture.
  static std::unique_ptr<DibPixels> Make(std::int32_t width, std::int32_t height,
                                         const PixelLender* lender = nullptr);

  std::uint8_t* Data() override { return bits_; }
  // GDI may still be reading the pixels for an earlier BitBlt.
  void AwaitWritable() override { GdiFlush(); }
  const std::uint8_t* Bits() const { return bits_; }
  HDC Dc() const { return dc_.get(); }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }

 private:
  DibPixels() = default;

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  BitmapObject dib_;
  std::uint8_t* bits_ = nullptr;
  MemoryDc dc_;
  std::unique_ptr<Selection> selected_;  // last: put back out before the others go
};

}  // namespace platform
