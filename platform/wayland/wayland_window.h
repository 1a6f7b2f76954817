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
// Each frame is copied (or enlarged, at a scale above 1) straight into a
// wl_shm buffer that the compositor has released, attached, damaged and
// committed (platform/wayland/wayland_frame_buffers.h), each pixel's
// unused fourth byte set (platform/wayland/wayland_drawing.h); with every
// buffer still held, the frame waits for the next release.
//
// The picture's scale S follows the screen the surface is on
// (platform/wayland/wayland_surface_fit.h): the whole-number scale of the
// output it has entered (the largest, on more than one; before it is on
// any, the largest of all), with that buffer scale; or, where the
// compositor offers fractional-scale-v1 and viewporter, the whole number
// nearest its preferred scale, with buffer scale 1 and the surface sized by
// a viewport, so that at 150 % the picture is drawn at 2 and each of its
// device pixels is one of the screen's. --scale N fixes S at N, still shown
// 1:1 on the screen's pixels. When the screen's scale changes after the
// window exists, the window's buffers are made again at the new size (all
// the window's colour) and the program repaints them, as at a first
// exposure; its own title bar, where it draws one, is made again at the
// same scale and fit.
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
#include "platform/core/scale.h"
#include "platform/wayland/wayland_frame_buffers.h"
#include "platform/wayland/wayland_session.h"
#include "platform/wayland/wayland_surface_fit.h"
#include "platform/wayland/wayland_title_bar.h"

struct wl_array;
struct wl_output;
struct wl_surface;
struct wp_fractional_scale_v1;
struct wp_viewport;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;

namespace platform {

class WaylandWindow final : public NativeWindow {
 public:
  // `requested` is the scale the user asked for, if any.
  WaylandWindow(std::shared_ptr<WaylandSession> session, const WindowDescription& description,
                ScaleRequest requested);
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
  // The picture's: device pixels to a logical pixel of the program.
  Scale GetScale() const { return scale_; }
  // How a picture of `picture` device pixels is shown on the screen the
  // window is on: the main window's own, and a dialog's.
  SurfaceFit FitFor(DeviceSize picture) const { return FitSurface(picture, hint_); }
  // Takes what the compositor now says of the screen the surface is on
  // (an output's scale changed, or one went away).
  void TakeScreenScale();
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
  ScreenScaleHint CurrentHint() const;
  // Sets the surface's size, buffer scale and viewport from fit_, for the
  // next commit.
  void ApplyFit();

  static void Enter(void*, wl_surface*, wl_output*);
  static void Leave(void*, wl_surface*, wl_output*);
  static void PreferredScale(void*, wp_fractional_scale_v1*, std::uint32_t);
  // Gives the window its own title bar, or takes it away, as the last
  // decoration mode asks; whether anything changed.
  bool DecorateAsAsked();
  // Makes the window's own title bar again at the window's scale and fit.
  void MakeTitleBar();

  static void Configure(void*, xdg_surface*, std::uint32_t);
  static void ToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*);
  static void ToplevelClose(void*, xdg_toplevel*);

  std::shared_ptr<WaylandSession> session_;
  WaylandConnection& connection_;
  ScaleRequest requested_;
  Point corner_;  // the outer corner the program asked for, logical
  std::int32_t clientWidth_, clientHeight_;  // logical
  std::vector<wl_output*> entered_;  // the outputs the surface is on
  bool enteredAny_ = false;          // whether it has been on one
  std::uint32_t preferred_ = 0;      // the fractional scale in 120ths; 0 before one is told
  ScreenScaleHint hint_;
  Scale scale_;
  SurfaceFit fit_;
  WaylandFrameBuffers frames_;
  wl_surface* surface_ = nullptr;
  wp_viewport* viewport_ = nullptr;  // both where the compositor offers them
  wp_fractional_scale_v1* fractional_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;
  bool ownDecorations_ = true;  // the compositor's last word: the client draws them
  std::string title_;  // UTF-8
  std::unique_ptr<WaylandTitleBar> titleBar_;  // while the window draws its own
  bool configured_ = false;
};

}  // namespace platform
