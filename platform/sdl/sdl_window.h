#pragma once
// The main window over SDL: a fixed-size top-level window whose client area
// is a 32-bit B, G, R, X picture. On X11, where the server can share the
// picture's memory, frames are copied into that picture and put from
// there, and the title and the pointer go to the server directly
// (platform/sdl/x11_window.h). Elsewhere the picture is presented through
// the window surface: where that has the picture's layout, frames are
// copied straight into it and it holds the picture (on a 32-bit visual with
// the fourth byte set opaque); otherwise the picture is kept in memory of
// our own and blitted to the surface for every frame.
// Internal to the SDL backend.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/bgrx_image.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/iconv_converter.h"
#include "platform/sdl/sdl_video.h"
#include "platform/sdl/x11_window.h"

namespace platform {

class SdlWindow final : public NativeWindow {
 public:
  // Shows the window with its outer top-left at the description's Left and
  // Top, once the frame is known, and presents the background colour.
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

  // The pointer on the screen, read from the X server: the first of two
  // readings taken together, then the second (platform/sdl/x11_pointer.h).
  // Raises PlatformError(ErrorNotSupported) off X11.
  Point ReadPointer();
  // Drops a second pointer reading that no handler took.
  void ForgetPointer();
  // The picture shared with the X server; nothing where the window surface
  // presents the picture.
  const X11SharedPicture* SharedPicture() const { return x11_ ? x11_->Picture() : nullptr; }
  // The application title as the name a task bar shows for the window.
  void SetTaskBarName(std::string_view utf8);
  // Presents the picture the window holds again, as after an exposure; for
  // a loop that must not run the program's handlers.
  void RepaintFromPicture();

  SDL_Window* Get() const { return window_.get(); }
  std::uint32_t Id() const { return SDL_GetWindowID(window_.get()); }
  std::int32_t ClientWidth() const { return client_.Width(); }
  std::int32_t ClientHeight() const { return client_.Height(); }

 private:
  struct Frame {
    int top = 0, left = 0, bottom = 0, right = 0;
  };
  Frame Borders() const;
  // The window surface, with the picture on it when it holds the picture.
  SDL_Surface* Surface();
  bool HoldsThePicture(const SDL_Surface* surface) const;
  void Present(SDL_Surface* surface);
  // Shows the picture, which lives in client_ until the first frame.
  void PresentFirst();
  // Runs as SDL reports events, before they are queued: a size change means
  // the surface is about to be replaced, so its picture is saved first.
  static int WatchEvents(void* self, SDL_Event* event);

  std::shared_ptr<SdlVideo> video_;  // first: SDL stays up until the window is gone
  SdlWindowHandle window_;
  // The picture while the window surface does not hold it.
  BgrxImage client_;
  SdlSurfaceHandle clientSurface_;  // client_'s bytes seen as an SDL surface
  // The window surface that holds the picture; none while client_ does.
  SDL_Surface* pictureSurface_ = nullptr;
  // The X side of the window; nothing off X11.
  std::unique_ptr<X11Window> x11_;
  IconvConverter titleText_ = Cp932ToUtf8Converter();  // opened once for every tick's title
  std::optional<SdlEventWatch> watch_;  // last: removed before anything it touches goes
};

}  // namespace platform
