#include "platform/wayland/wayland_error_box.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/bgrx_image.h"
#include "platform/core/error_box_layout.h"
#include "platform/wayland/wayland_box_font.h"
#include "platform/wayland/wayland_drawing.h"
#include "platform/wayland/wayland_shm_buffer.h"
#include "platform/wayland/wayland_title_bar.h"
#include "platform/wayland/wayland_window.h"
#include "platform/wayland/viewporter-client.h"
#include "platform/wayland/xdg-decoration-client.h"
#include "platform/wayland/xdg-shell-client.h"

namespace platform {

namespace {

using namespace error_box;

// The stop icon with its corner at (x, y): every pixel whose middle lies in
// the disc is red, then the bar across it white.
void DrawStopIcon(BgrxView view, int x, int y) {
  constexpr double Radius = IconSize / 2.0;
  for (int row = 0; row < IconSize; ++row) {
    for (int column = 0; column < IconSize; ++column) {
      const double dx = column + 0.5 - Radius, dy = row + 0.5 - Radius;
      if (dx * dx + dy * dy <= Radius * Radius) {
        FillRectangle(view, x + column, y + row, 1, 1, StopRed);
      }
    }
  }
  FillRectangle(view, x + BarX, y + BarY, BarWidth, BarHeight, White);
}

}  // namespace

struct WaylandErrorBox::Parts {
  std::shared_ptr<WaylandSession> session;
  std::vector<std::string> lines;
  std::unique_ptr<WaylandBoxFont> font;
  Layout layout;
  // The main window's: device pixels to a pixel of the layout; and how the
  // buffer is shown, as the main window's would be.
  std::int32_t scale = 1;
  SurfaceFit fit;
  std::string title;
  // How the box's own title bar is shown, fitted as the box is.
  SurfaceFit barFit;
  std::unique_ptr<WaylandShmBuffer> buffer;
  WaylandBoxInput input;
  wl_surface* surface = nullptr;
  wp_viewport* viewport = nullptr;
  xdg_surface* xdgSurface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  zxdg_toplevel_decoration_v1* decoration = nullptr;
  bool ownDecorations = true;  // the compositor's last word: the client draws them
  std::unique_ptr<WaylandTitleBar> titleBar;  // while the box draws its own
  bool attached = false;
  bool buttonPressed = false;
  bool closed = false;

  bool OnButton(std::int32_t x, std::int32_t y) const {
    return x >= layout.ButtonX && y >= layout.ButtonY && x < layout.ButtonX + ButtonWidth &&
           y < layout.ButtonY + ButtonHeight;
  }

  void Draw() {
    BgrxImage picture(layout.Width, layout.Height, Background);
    const BgrxView view{picture.Data(), picture.Width(), picture.Height()};
    DrawStopIcon(view, layout.IconX, layout.IconY);
    const int lineHeight = font->Ascent() + font->Descent() + LineGap;
    int baseline = layout.TextY + font->Ascent();
    for (const std::string& line : lines) {
      font->Draw(view, layout.TextX, baseline, line, Ink);
      baseline += lineHeight;
    }
    // The default button: its face, a coloured edge and its word in the middle.
    const int bx = layout.ButtonX, by = layout.ButtonY;
    FillRectangle(view, bx, by, ButtonWidth, ButtonHeight, ButtonFace);
    FillRectangle(view, bx, by, ButtonWidth, 1, ButtonEdge);
    FillRectangle(view, bx, by + ButtonHeight - 1, ButtonWidth, 1, ButtonEdge);
    FillRectangle(view, bx, by, 1, ButtonHeight, ButtonEdge);
    FillRectangle(view, bx + ButtonWidth - 1, by, 1, ButtonHeight, ButtonEdge);
    const std::string_view word = "OK";
    font->Draw(view, bx + (ButtonWidth - font->Width(word)) / 2,
               by + (ButtonHeight - font->Ascent() - font->Descent()) / 2 + font->Ascent(), word,
               Ink);
    // Each pixel of the layout an S x S block of device pixels, as the
    // main window's, in a buffer whose margin (where it is larger, to be
    // shown 1:1 through a viewport) is the background.
    const BgrxView shown{buffer->Data(), fit.buffer.Width, fit.buffer.Height, OpaqueX};
    FillBgrx(shown, Background);
    CopyEnlarged(picture, shown, scale);
  }
  std::int32_t SurfaceWidth() const { return fit.surface.Width; }
  std::int32_t SurfaceHeight() const { return fit.surface.Height; }

  // Gives the box its own title bar, or takes it away, as the last
  // decoration mode asks, and sets its geometry and fixed size for the
  // next commit: the bar lies above the surface's origin, in both.
  void DecorateAsAsked() {
    const bool own = ownDecorations && session->connection->Subcompositor() != nullptr;
    if (own != (titleBar != nullptr)) {
      titleBar.reset();
      if (own) {
        titleBar = std::make_unique<WaylandTitleBar>(session, surface, toplevel, layout.Width,
                                                     scale, barFit, title,
                                                     [this] { closed = true; });
      }
    }
    const std::int32_t bar = titleBar ? titleBar->SurfaceHeight() : 0;
    const std::int32_t width = SurfaceWidth(), height = SurfaceHeight() + bar;
    xdg_surface_set_window_geometry(xdgSurface, 0, -bar, width, height);
    xdg_toplevel_set_min_size(toplevel, width, height);
    xdg_toplevel_set_max_size(toplevel, width, height);
  }

  static void Configure(void* data, xdg_surface* xdgSurface, std::uint32_t serial) {
    auto& self = *static_cast<Parts*>(data);
    xdg_surface_ack_configure(xdgSurface, serial);
    self.DecorateAsAsked();
    if (!self.attached) {
      // Drawn once: the compositor keeps the picture for as long as the box is up.
      wl_surface_attach(self.surface, self.buffer->Buffer(), 0, 0);
      wl_surface_damage(self.surface, 0, 0, self.SurfaceWidth(), self.SurfaceHeight());
      self.buffer->MarkAttached();
      self.attached = true;
    }
    wl_surface_commit(self.surface);
  }
};

WaylandErrorBox::WaylandErrorBox(std::shared_ptr<WaylandSession> session,
                                 std::string_view utf8Title, std::string_view utf8Text)
    : parts_(std::make_unique<Parts>()) {
  Parts& parts = *parts_;
  parts.session = std::move(session);
  parts.font = WaylandBoxFont::ForText(utf8Text);
  if (!parts.font) return;
  parts.lines = Lines(utf8Text);
  int textWidth = 0;
  for (const std::string& line : parts.lines) {
    textWidth = std::max(textWidth, parts.font->Width(line));
  }
  parts.layout = LayOut(textWidth, static_cast<int>(parts.lines.size()),
                        parts.font->Ascent() + parts.font->Descent() + LineGap);
  WaylandConnection& connection = *parts.session->connection;
  const WaylandWindow* owner = parts.session->mainWindow;
  if (owner != nullptr) parts.scale = owner->GetScale().Factor;
  const DeviceSize pictureSize{parts.layout.Width * parts.scale,
                               parts.layout.Height * parts.scale};
  const DeviceSize barSize = WaylandTitleBar::PictureSize(parts.layout.Width, parts.scale);
  parts.fit = owner != nullptr ? owner->FitFor(pictureSize)
                               : FitSurface(pictureSize, ScreenScaleHint{});
  parts.barFit = owner != nullptr ? owner->FitFor(barSize) : FitSurface(barSize, ScreenScaleHint{});
  parts.title = std::string(utf8Title);
  parts.buffer = std::make_unique<WaylandShmBuffer>(connection.Shm(), parts.fit.buffer.Width,
                                                    parts.fit.buffer.Height);
  parts.Draw();

  static const xdg_surface_listener surfaceListener{.configure = Parts::Configure};
  static const xdg_toplevel_listener toplevelListener{
      .configure = [](void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {},
      .close = [](void* data, xdg_toplevel*) { static_cast<Parts*>(data)->closed = true; },
      // versions 4 and 5: not asked for
      .configure_bounds = nullptr,
      .wm_capabilities = nullptr};
  parts.surface = wl_compositor_create_surface(connection.Compositor());
  if (parts.fit.viewport && connection.Viewporter() != nullptr) {
    parts.viewport = wp_viewporter_get_viewport(connection.Viewporter(), parts.surface);
    wp_viewport_set_destination(parts.viewport, parts.SurfaceWidth(), parts.SurfaceHeight());
  }
  parts.xdgSurface = xdg_wm_base_get_xdg_surface(connection.WmBase(), parts.surface);
  xdg_surface_add_listener(parts.xdgSurface, &surfaceListener, &parts);
  parts.toplevel = xdg_surface_get_toplevel(parts.xdgSurface);
  xdg_toplevel_add_listener(parts.toplevel, &toplevelListener, &parts);
  if (owner != nullptr) {
    xdg_toplevel_set_parent(parts.toplevel, owner->Toplevel());
  }
  xdg_toplevel_set_title(parts.toplevel, parts.title.c_str());
  xdg_toplevel_set_min_size(parts.toplevel, parts.SurfaceWidth(), parts.SurfaceHeight());
  xdg_toplevel_set_max_size(parts.toplevel, parts.SurfaceWidth(), parts.SurfaceHeight());
  wl_surface_set_buffer_scale(parts.surface, parts.fit.bufferScale);
  if (zxdg_decoration_manager_v1* const decorations = connection.DecorationManager()) {
    // The compositor's answer comes before the configure that applies it.
    static const zxdg_toplevel_decoration_v1_listener decorationListener{
        .configure = [](void* data, zxdg_toplevel_decoration_v1*, std::uint32_t mode) {
          static_cast<Parts*>(data)->ownDecorations =
              mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE;
        }};
    parts.decoration =
        zxdg_decoration_manager_v1_get_toplevel_decoration(decorations, parts.toplevel);
    zxdg_toplevel_decoration_v1_add_listener(parts.decoration, &decorationListener, &parts);
    zxdg_toplevel_decoration_v1_set_mode(parts.decoration,
                                         ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
  wl_surface_commit(parts.surface);

  parts.input.surface = parts.surface;
  parts.input.keyPressed = [&parts](std::uint32_t keysym) {
    if (keysym == XKB_KEY_Return || keysym == XKB_KEY_KP_Enter || keysym == XKB_KEY_Escape ||
        keysym == XKB_KEY_space) {
      parts.closed = true;
    }
  };
  parts.input.button = [&parts](std::int32_t surfaceX, std::int32_t surfaceY, bool pressed) {
    const DevicePoint device = parts.fit.DeviceAt(surfaceX * 256, surfaceY * 256);
    const std::int32_t x = device.X / parts.scale, y = device.Y / parts.scale;
    // OK counts where the press began on it and the release ends on it.
    if (pressed) {
      parts.buttonPressed = parts.OnButton(x, y);
    } else {
      if (parts.buttonPressed && parts.OnButton(x, y)) parts.closed = true;
      parts.buttonPressed = false;
    }
  };
  parts.session->boxInput = &parts.input;
  connection.Flush();
}

WaylandErrorBox::~WaylandErrorBox() {
  Parts& parts = *parts_;
  if (parts.session->boxInput == &parts.input) parts.session->boxInput = nullptr;
  parts.titleBar.reset();
  if (parts.decoration != nullptr) zxdg_toplevel_decoration_v1_destroy(parts.decoration);
  if (parts.toplevel != nullptr) xdg_toplevel_destroy(parts.toplevel);
  if (parts.xdgSurface != nullptr) xdg_surface_destroy(parts.xdgSurface);
  if (parts.viewport != nullptr) wp_viewport_destroy(parts.viewport);
  if (parts.surface != nullptr) wl_surface_destroy(parts.surface);
  parts.buffer.reset();
  if (parts.surface != nullptr) parts.session->connection->Flush();
}

bool WaylandErrorBox::Shown() const { return parts_->surface != nullptr; }

bool WaylandErrorBox::Closed() const { return parts_->closed; }

}  // namespace platform
