#include "platform/web/web_window.h"

#include <string>

#include "platform/core/cp932.h"
#include "platform/web/page_geometry.h"
#include "platform/web/page_script.h"

namespace platform {

namespace {

// One pixel's blue, green, red, X bytes (a little-endian word) as red,
// green, blue and opaque alpha.
constexpr std::uint32_t CanvasPixel(std::uint32_t bgrx) {
  return ((bgrx >> 16) & 0xFFu) | (bgrx & 0xFF00u) | ((bgrx & 0xFFu) << 16) | 0xFF000000u;
}

}  // namespace

WebWindow::WebWindow(std::shared_ptr<WebPage> page, const WindowDescription& description,
                     Colour background)
    : page_(std::move(page)),
      outer_(PageWindowRect(Point{description.Left, description.Top}, description.ClientWidth,
                            description.ClientHeight)),
      width_(description.ClientWidth),
      height_(description.ClientHeight),
      client_(std::size_t(width_) * std::size_t(height_)) {
  AddPageCanvas(width_, height_, page_.get());
  page_->OpenWindow(outer_, width_, height_);
  FillBgrx(BgrxView{reinterpret_cast<std::uint8_t*>(client_.data()), width_, height_}, background);
  PutRegion(CopyRegion{0, 0, 0, 0, width_, height_});
}

WebWindow::~WebWindow() {
  RemovePageCanvas();
  page_->CloseWindow();
}

void WebWindow::SetTitle(std::string_view cp932) {
  SetDocumentTitle(Cp932ToUtf8(cp932).c_str());
}

void WebWindow::CopyToClient(std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, const BitmapHandle& source,
                             std::int32_t sourceX, std::int32_t sourceY) {
  const CopyRegion region =
      CopyIntoBgrx(BgrxView{reinterpret_cast<std::uint8_t*>(client_.data()), width_, height_}, x,
                   y, width, height, source, sourceX, sourceY);
  if (!region.Empty()) PutRegion(region);
}

void WebWindow::PutRegion(const CopyRegion& region) {
  for (std::int32_t row = region.DestY; row < region.DestY + region.Height; ++row) {
    std::uint32_t* pixel = client_.data() + std::size_t(row) * std::size_t(width_) +
                           std::size_t(region.DestX);
    for (std::int32_t column = 0; column < region.Width; ++column, ++pixel) {
      *pixel = CanvasPixel(*pixel);
    }
  }
  PutCanvasPixels(reinterpret_cast<const std::uint8_t*>(client_.data()), width_, height_, region);
}

}  // namespace platform
