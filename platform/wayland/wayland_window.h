#pragma once
// The main window on Wayland: an xdg-shell toplevel of a fixed logical
// size (its minimum and maximum both that size; a configure's size is not
// taken), with app_id "kibra" so that the desktop entry names it and gives
// its icon, and the compositor's close as the window's close. Its title bar
// and close box are the compositor's, asked for through xdg-decoration
// where the compositor offers it; where it does not (weston, GNOME) or
// answers that the client draws them, the window draws its own above the
// client area (platform/wayland/wayland_title_bar.h), and its geometry and
// fixed size take the bar in.
//
// The window keeps its picture in device pixels and shows it through
// wl_shm buffers of its own: each frame is copied, with each pixel's
// unused byte set (platform/wayland/wayland_drawing.h), into a buffer that
// the compositor has released, attached, damaged and committed; with every
// buffer still held, the frame waits for the next release. At a scale S
// above 1 the buffers are S times the logical size and every copy is
// enlarged as it is made. The surface's buffer scale is the output's, so
// that each device pixel of a buffer is one of the screen's: the window is
// S times its logical size in the screen's pixels whatever the output's
// scale.
//
// A Wayland client cannot place itself: the window's outer corner stays
// where the program asked for it, the client area taken to lie
// AssumedClientOffset from it. Internal to the Wayland backend.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/bgrx_image.h"
#include "platform/core/scale.h"
#include "platform/wayland/wayland_session.h"
#include "platform/wayland/wayland_shm_buffer.h"
#include "platform/wayland/wayland_title_bar.h"

struct wl_array;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;

namespace platform {

class WaylandWindow final : public NativeWindow {
 public:
  // `scale` is the picture's: device pixels to a logical pixel of the
  // program; `outputScale` the output's, the device pixels to one of the
  // surface's.
  WaylandWindow(std::shared_ptr<WaylandSession> session, const WindowDescription& description,
                Scale scale, std::int32_t outputScale);
  ~WaylandWindow() override;
  WaylandWindow(const WaylandWindow&) = delete;
  WaylandWindow& operator=(const WaylandWindow&) = delete;

  Rect OuterRect() override;
  void SetTitle(std::string_view cp932) override;
  void CopyToClient(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    const BitmapHandle& source, std::int32_t sourceX,
                    std::int32_t sourceY) override;

  wl_surface* Surface() const { return surface_; }
  // The toplevel a dialog of the window names as its parent.
  xdg_toplevel* Toplevel() const { return toplevel_; }
  Scale GetScale() const { return scale_; }
  // Device pixels to one of the surface's.
  std::int32_t BufferScale() const { return bufferScale_; }
  // A point of the client area in logical screen pixels.
  Point ToScreen(Point client) const;
  // Shows a frame that waited for a buffer, once the compositor has
  // released one.
  void PresentWaiting();
  // The client area's logical pixel that a place on the surface (24.8 fixed
  // point, the surface's coordinates) lies in.
  Point ClientPixelAt(std::int32_t x, std::int32_t y) const;

 private:
  void Present();
  WaylandShmBuffer* FreeBuffer();
  // Gives the window its own title bar, or takes it away, as the last
  // decoration mode asks; whether anything changed.
  bool DecorateAsAsked();

  static void Configure(void*, xdg_surface*, std::uint32_t);
  static void ToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*);
  static void ToplevelClose(void*, xdg_toplevel*);

  std::shared_ptr<WaylandSession> session_;
  WaylandConnection& connection_;
  Scale scale_;
  std::int32_t bufferScale_;  // device pixels to one of the surface's
  Point corner_;  // the outer corner the program asked for, logical
  std::int32_t clientWidth_, clientHeight_;  // logical
  BgrxImage picture_;  // device pixels
  wl_surface* surface_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;
  bool ownDecorations_ = true;  // the compositor's last word: the client draws them
  std::string title_;  // UTF-8
  std::unique_ptr<WaylandTitleBar> titleBar_;  // while the window draws its own
  std::vector<std::unique_ptr<WaylandShmBuffer>> buffers_;
  bool configured_ = false;
  bool frameWaiting_ = false;
};

}  // namespace platform
