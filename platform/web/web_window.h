#pragma once
// The main window of the web page: a canvas as its client area, the
// document's title as its title. It keeps the client area's picture in a
// 32-bit B, G, R, X image and puts every copied region on the canvas in one
// go, as red, green, blue and opaque alpha. Internal to the web backend.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/bgrx_image.h"
#include "platform/web/web_page.h"

namespace platform {

class WebWindow final : public NativeWindow {
 public:
  // Adds the canvas, filled with `background`, and sets the document's title
  // to the caption; the window's outer top-left corner is the description's
  // Left and Top.
  WebWindow(std::shared_ptr<WebPage> page, const WindowDescription& description,
            Colour background);
  ~WebWindow() override;
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  // The canvas grown by the frame of page_geometry.h; it never moves.
  Rect OuterRect() override { return outer_; }
  void SetTitle(std::string_view cp932) override;
  void CopyToClient(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    const BitmapHandle& source, std::int32_t sourceX,
                    std::int32_t sourceY) override;

 private:
  void PutRegion(const CopyRegion& region);

  std::shared_ptr<WebPage> page_;  // first: the page outlives the canvas's listeners
  Rect outer_;
  BgrxImage client_;
  std::vector<std::uint8_t> rgba_;  // the region being put, reused from copy to copy
};

}  // namespace platform
