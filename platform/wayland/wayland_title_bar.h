#pragma once
// The title bar of a toplevel (the main window, the error box) where the
// compositor leaves it to the client (it offers no xdg-decoration, as
// weston and GNOME, or answers it with client-side mode): a subsurface of
// the toplevel's surface lying right above it, as wide as it, drawn
// (platform/wayland/wayland_title_bar_picture.h) into wl_shm buffers of its
// own at the toplevel's scale (each of the bar's pixels an S x S block),
// shown as the toplevel's picture is (its buffer scale, or a viewport at a
// fractional scale), and drawn again for each new title. Its commits show
// at once, apart from the toplevel's frames. A press of the left button on
// its close box does what its owner says (the window posts its Close, the
// box closes), as the compositor's close does; a press elsewhere on it lets
// the compositor move the toplevel. Internal to the Wayland backend.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/bgrx_image.h"
#include "platform/wayland/wayland_box_font.h"
#include "platform/wayland/wayland_session.h"
#include "platform/wayland/wayland_shm_buffer.h"
#include "platform/wayland/wayland_surface_fit.h"

struct wl_subsurface;
struct wl_surface;
struct wp_viewport;
struct xdg_toplevel;

namespace platform {

class WaylandTitleBar {
 public:
  // The bar's picture in device pixels: `logicalWidth` of the program's
  // pixels wide, at `scale` device pixels to one of them.
  static DeviceSize PictureSize(std::int32_t logicalWidth, std::int32_t scale);

  // Over `parent`, the surface of `toplevel`, whose picture is
  // `logicalWidth` of the program's pixels wide; `scale` device pixels to
  // one of them, as the toplevel's, and `fit` how a picture of PictureSize
  // is shown on the screen (the main window's FitFor). `closePressed` runs
  // on a press on the close box. The compositor must offer
  // wl_subcompositor, and viewporter where `fit` asks for a viewport.
  WaylandTitleBar(std::shared_ptr<WaylandSession> session, wl_surface* parent,
                  xdg_toplevel* toplevel, std::int32_t logicalWidth, std::int32_t scale,
                  const SurfaceFit& fit, std::string utf8Title,
                  std::function<void()> closePressed);
  ~WaylandTitleBar();
  WaylandTitleBar(const WaylandTitleBar&) = delete;
  WaylandTitleBar& operator=(const WaylandTitleBar&) = delete;

  // The bar's height in the parent surface's pixels.
  std::int32_t SurfaceHeight() const;
  // How the bar's picture is shown.
  const SurfaceFit& Fit() const { return fit_; }
  void SetTitle(std::string utf8Title);
  // Shows a title that waited for a buffer, once the compositor has
  // released one.
  void ShowWaiting();

 private:
  void Show();
  WaylandShmBuffer* FreeBuffer();
  void Pressed(std::int32_t x, std::int32_t y, wl_seat* seat, std::uint32_t serial);

  std::shared_ptr<WaylandSession> session_;
  WaylandConnection& connection_;
  xdg_toplevel* toplevel_;
  std::function<void()> closePressed_;
  std::int32_t logicalWidth_, scale_;
  SurfaceFit fit_;
  std::string title_;
  // The bar in its own pixels, drawn whole again for each title.
  BgrxImage picture_;
  std::unique_ptr<WaylandBoxFont> font_;  // for the title; none where no font opens
  bool fontPlain_ = false;  // whether font_ is the one for plain text
  wl_surface* surface_ = nullptr;
  wl_subsurface* subsurface_ = nullptr;
  wp_viewport* viewport_ = nullptr;  // where the bar is shown through one
  std::vector<std::unique_ptr<WaylandShmBuffer>> buffers_;
  bool waiting_ = false;
  WaylandBarInput input_;
};

}  // namespace platform
