#include "platform/win32/win32_pixels.h"

namespace platform {

BitmapObject MakeTopDownDib(std::int32_t width, std::int32_t height, std::uint8_t*& bits) {
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = -height;  // negative: row 0 at the top
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  BitmapObject dib(CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &pixels, nullptr, 0));
  if (!dib || pixels == nullptr) return BitmapObject();
  bits = static_cast<std::uint8_t*>(pixels);
  return dib;
}

std::unique_ptr<DibPixels> DibPixels::Make(std::int32_t width, std::int32_t height,
                                           const PixelLender* lender) {
  if (width <= 0 || height <= 0) return nullptr;
  std::unique_ptr<DibPixels> pixels(new DibPixels());
  pixels->width_ = width;
  pixels->height_ = height;
  pixels->dib_ = MakeTopDownDib(width, height, pixels->bits_);
  if (!pixels->dib_) return nullptr;
  pixels->dc_.reset(CreateCompatibleDC(nullptr));
  if (!pixels->dc_) return nullptr;
  pixels->selected_ = std::make_unique<Selection>(pixels->dc_.get(), pixels->dib_.get());
  if (!pixels->selected_->Selected()) return nullptr;
  if (lender != nullptr) pixels->MarkLent(*lender, pixels->bits_, width, height);
  return pixels;
}

}  // namespace platform
