#include "platform/web/web_window.h"

#include <string>

#include "platform/core/cp932.h"
#include "platform/web/page_geometry.h"
#include "platform/web/page_script.h"

namespace platform {

WebWindow::WebWindow(std::shared_ptr<WebPage> page, const WindowDescription& description,
                     Colour background)
    : page_(std::move(page)),
      outer_(PageWindowRect(Point{description.Left, description.Top}, description.ClientWidth,
                            description.ClientHeight)),
      client_(description.ClientWidth, description.ClientHeight, background) {
  AddPageCanvas(client_.Width(), client_.Height(), page_.get());
  page_->OpenWindow(outer_, client_.Width(), client_.Height());
  PutRegion(CopyRegion{0, 0, 0, 0, client_.Width(), client_.Height()});
  SetTitle(description.Caption);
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
  const CopyRegion region = client_.CopyFrom(x, y, width, height, source, sourceX, sourceY);
  if (!region.Empty()) PutRegion(region);
}

void WebWindow::PutRegion(const CopyRegion& region) {
  rgba_.resize(std::size_t(region.Width) * std::size_t(region.Height) * 4);
  const std::uint8_t* bytes = client_.Bytes().data();
  std::uint8_t* out = rgba_.data();
  for (std::int32_t row = 0; row < region.Height; ++row) {
    const std::uint8_t* in =
        bytes + std::size_t(region.DestY + row) * std::size_t(client_.Stride()) +
        std::size_t(region.DestX) * 4;
    for (std::int32_t column = 0; column < region.Width; ++column, in += 4, out += 4) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = 255;
    }
  }
  PutCanvasPixels(rgba_.data(), region.DestX, region.DestY, region.Width, region.Height);
}

}  // namespace platform
