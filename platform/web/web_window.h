#pragma once
// The main window of the web page: a canvas as its client area, the
// document's title as its title. It keeps the client area's picture as the
// canvas takes it, red, green, blue and opaque alpha, and the canvas reads
// it where it lies: a copy to the client converts the copied pixels there
// and puts that region on the canvas, with no other copy made. Internal to
// the web backend.
//
// The window's caption from its description is not shown: until the
// program sets a title, the tab keeps the page's own, the application's
// name, as a task bar does for a window that has not yet been titled.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/bgrx_image.h"
#include "platform/web/web_page.h"

namespace platform {

class WebWindow final : public NativeWindow {
 public:
  // Shows the canvas, filled with `background`; the window's outer top-left
  // corner is the description's Left and Top.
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
  // Turns the region's pixels from blue, green, red, X into what the canvas
  // takes, and puts them on it.
  void PutRegion(const CopyRegion& region);

  std::shared_ptr<WebPage> page_;  // first: the page outlives the canvas's listeners
  Rect outer_;
  std::int32_t width_;
  std::int32_t height_;
  // One 32-bit word a pixel, rows of width_; never resized, so the page's
  // view of it stays good.
  std::vector<std::uint32_t> client_;
};

}  // namespace platform
