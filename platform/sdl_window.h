#pragma once
// The main window over SDL: a fixed-size top-level window whose client area
// is kept in a 32-bit B, G, R, X picture and presented through the window
// surface. Internal to the SDL backend.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/bgrx_image.h"
#include "platform/sdl_handles.h"
#include "platform/sdl_video.h"

namespace platform {

class SdlWindow final : public NativeWindow {
 public:
  // Shows the window with its outer top-left at the description's Left and
  // Top, once the frame is known, and presents the background colour.
  // Raises PlatformError(ErrorAlreadyExists) while another main window exists.
  SdlWindow(std::shared_ptr<SdlVideo> video, const WindowDescription& description,
            Colour background);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // The client rectangle grown by the frame; with no window manager the
  // frame is 0 on every side.
  Rect OuterRect() override;
  void SetTitle(std::string_view cp932) override;
  void CopyToClient(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    const BitmapHandle& source, std::int32_t sourceX,
                    std::int32_t sourceY) override;

  SDL_Window* Get() const { return window_.get(); }
  std::uint32_t Id() const { return SDL_GetWindowID(window_.get()); }
  // The window surface read back as B, G, R, X bytes (X = 0), rows of
  // 4 * client width: what the window shows.
  std::vector<std::uint8_t> Capture() const;

 private:
  struct Frame {
    int top = 0, left = 0, bottom = 0, right = 0;
  };
  Frame Borders() const;
  void Present();

  std::shared_ptr<SdlVideo> video_;  // first: SDL stays up until the window is gone
  SdlWindowHandle window_;
  BgrxImage client_;
  SdlSurfaceHandle clientSurface_;  // client_'s bytes seen as an SDL surface
};

}  // namespace platform
