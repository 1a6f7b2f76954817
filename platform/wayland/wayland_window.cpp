#include "platform/wayland/wayland_window.h"

#include <wayland-client.h>

#include <algorithm>

#include "platform/core/coordinate_spaces.h"
#include "platform/core/cp932.h"
#include "platform/wayland/wayland_drawing.h"
#include "platform/wayland/xdg-decoration-client.h"
#include "platform/wayland/xdg-shell-client.h"

namespace platform {

namespace {

// Two buffers let one frame be written while the compositor reads the
// last; a third covers a compositor that holds two.
constexpr std::size_t MaxBuffers = 3;
// Roundtrips that the window waits for its first configure before it goes
// on; the frame is shown when the configure comes.
constexpr int ConfigureRoundtrips = 8;
// The frame's thickness beside and below the client area, as the pointer
// mapping assumes it on the left.
constexpr std::int32_t AssumedBorder = AssumedClientOffset.X;

}  // namespace

WaylandWindow::WaylandWindow(std::shared_ptr<WaylandSession> session,
                             const WindowDescription& description, Scale scale,
                             std::int32_t outputScale)
    : session_(std::move(session)),
      connection_(*session_->connection),
      scale_(scale),
      bufferScale_(outputScale),
      corner_{description.Left, description.Top},
      clientWidth_(description.ClientWidth),
      clientHeight_(description.ClientHeight),
      picture_(ToDeviceLength(description.ClientWidth, scale),
               ToDeviceLength(description.ClientHeight, scale), description.Color) {
  static const xdg_surface_listener surfaceListener{.configure = Configure};
  static const xdg_toplevel_listener toplevelListener{.configure = ToplevelConfigure,
                                                      .close = ToplevelClose,
                                                      // versions 4 and 5: not asked for
                                                      .configure_bounds = nullptr,
                                                      .wm_capabilities = nullptr};
  surface_ = wl_compositor_create_surface(connection_.Compositor());
  xdgSurface_ = xdg_wm_base_get_xdg_surface(connection_.WmBase(), surface_);
  xdg_surface_add_listener(xdgSurface_, &surfaceListener, this);
  toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
  xdg_toplevel_add_listener(toplevel_, &toplevelListener, this);
  xdg_toplevel_set_app_id(toplevel_, "kibra");
  if (zxdg_decoration_manager_v1* const decorations = connection_.DecorationManager()) {
    // The compositor's answer comes before the configure that applies it.
    static const zxdg_toplevel_decoration_v1_listener decorationListener{
        .configure = [](void* data, zxdg_toplevel_decoration_v1*, std::uint32_t mode) {
          static_cast<WaylandWindow*>(data)->ownDecorations_ =
              mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE;
        }};
    decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(decorations, toplevel_);
    zxdg_toplevel_decoration_v1_add_listener(decoration_, &decorationListener, this);
    zxdg_toplevel_decoration_v1_set_mode(decoration_,
                                         ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
  // A buffer's size must be a whole number of the surface's pixels.
  if (picture_.Width() % bufferScale_ != 0 || picture_.Height() % bufferScale_ != 0) {
    bufferScale_ = 1;
  }
  const std::int32_t surfaceWidth = picture_.Width() / bufferScale_;
  const std::int32_t surfaceHeight = picture_.Height() / bufferScale_;
  xdg_toplevel_set_min_size(toplevel_, surfaceWidth, surfaceHeight);
  xdg_toplevel_set_max_size(toplevel_, surfaceWidth, surfaceHeight);
  SetTitle(description.Caption);
  wl_surface_set_buffer_scale(surface_, bufferScale_);
  wl_surface_commit(surface_);
  session_->mainWindow = this;
  for (int i = 0; i < ConfigureRoundtrips && !configured_; ++i) connection_.Roundtrip();
}

WaylandWindow::~WaylandWindow() {
  session_->mainWindow = nullptr;
  titleBar_.reset();
  if (decoration_ != nullptr) zxdg_toplevel_decoration_v1_destroy(decoration_);
  xdg_toplevel_destroy(toplevel_);
  xdg_surface_destroy(xdgSurface_);
  wl_surface_destroy(surface_);
  buffers_.clear();
  connection_.Flush();
}

Rect WaylandWindow::OuterRect() {
  return Rect{corner_.X, corner_.Y, corner_.X + AssumedClientOffset.X + clientWidth_ + AssumedBorder,
              corner_.Y + AssumedClientOffset.Y + clientHeight_ + AssumedBorder};
}

Point WaylandWindow::ToScreen(Point client) const {
  return Point{corner_.X + AssumedClientOffset.X + client.X,
               corner_.Y + AssumedClientOffset.Y + client.Y};
}

void WaylandWindow::SetTitle(std::string_view cp932) {
  title_ = Cp932ToUtf8(cp932);
  xdg_toplevel_set_title(toplevel_, title_.c_str());
  if (titleBar_) titleBar_->SetTitle(title_);
  connection_.Flush();
}

bool WaylandWindow::DecorateAsAsked() {
  const bool own = ownDecorations_ && connection_.Subcompositor() != nullptr;
  if (own == (titleBar_ != nullptr)) return false;
  titleBar_.reset();
  if (own) {
    titleBar_ = std::make_unique<WaylandTitleBar>(session_, surface_, toplevel_, clientWidth_,
                                                  scale_.Factor, bufferScale_, title_);
  }
  // The bar lies above the surface's origin, in the window's geometry.
  const std::int32_t width = picture_.Width() / bufferScale_;
  const std::int32_t height = picture_.Height() / bufferScale_;
  const std::int32_t bar = titleBar_ ? titleBar_->SurfaceHeight() : 0;
  xdg_surface_set_window_geometry(xdgSurface_, 0, -bar, width, height + bar);
  xdg_toplevel_set_min_size(toplevel_, width, height + bar);
  xdg_toplevel_set_max_size(toplevel_, width, height + bar);
  return true;
}

void WaylandWindow::CopyToClient(std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::int32_t height, const BitmapHandle& source,
                                 std::int32_t sourceX, std::int32_t sourceY) {
  const BgrxView view{picture_.Data(), picture_.Width(), picture_.Height()};
  const CopyRegion region =
      scale_.Factor == 1
          ? CopyIntoBgrx(view, x, y, width, height, source, sourceX, sourceY)
          : EnlargeIntoBgrx(view, scale_, x, y, width, height, source, sourceX, sourceY);
  if (region.Empty()) return;
  Present();
}

WaylandShmBuffer* WaylandWindow::FreeBuffer() {
  for (const auto& buffer : buffers_) {
    if (!buffer->Busy()) return buffer.get();
  }
  if (buffers_.size() >= MaxBuffers) return nullptr;
  buffers_.push_back(
      std::make_unique<WaylandShmBuffer>(connection_.Shm(), picture_.Width(), picture_.Height()));
  return buffers_.back().get();
}

void WaylandWindow::Present() {
  // Nothing may be attached before the first configure is acknowledged.
  frameWaiting_ = true;
  if (!configured_) return;
  WaylandShmBuffer* buffer = FreeBuffer();
  if (buffer == nullptr) return;
  frameWaiting_ = false;
  CopyOpaque(buffer->Data(), picture_.Bytes());
  wl_surface_attach(surface_, buffer->Buffer(), 0, 0);
  if (connection_.CompositorVersion() >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
    wl_surface_damage_buffer(surface_, 0, 0, picture_.Width(), picture_.Height());
  } else {
    wl_surface_damage(surface_, 0, 0, picture_.Width() / bufferScale_,
                      picture_.Height() / bufferScale_);
  }
  wl_surface_commit(surface_);
  buffer->MarkAttached();
  connection_.Flush();
}

Point WaylandWindow::ClientPixelAt(std::int32_t x, std::int32_t y) const {
  // The device pixel first (the floor of fixed point times the buffer
  // scale), then the logical pixel it lies in.
  const auto device = [this](std::int32_t fixed) {
    return static_cast<std::int32_t>((std::int64_t{fixed} * bufferScale_) >> 8);
  };
  return Point{ToLogicalCoordinate(device(x), scale_), ToLogicalCoordinate(device(y), scale_)};
}

void WaylandWindow::PresentWaiting() {
  if (frameWaiting_) Present();
  if (titleBar_) titleBar_->ShowWaiting();
}

void WaylandWindow::Configure(void* data, xdg_surface* surface, std::uint32_t serial) {
  auto& self = *static_cast<WaylandWindow*>(data);
  xdg_surface_ack_configure(surface, serial);
  const bool decorationChanged = self.DecorateAsAsked();
  if (self.configured_) {
    // The bar's place and the window's geometry come with a commit.
    if (decorationChanged) {
      wl_surface_commit(self.surface_);
      self.connection_.Flush();
    }
    return;
  }
  self.configured_ = true;
  // The first frame: what the window holds now, then a repaint by the
  // program, as an X server's first exposure asks for.
  self.Present();
  self.session_->post(Event{.What = Event::Kind::Paint});
}

void WaylandWindow::ToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t,
                                      wl_array*) {}

void WaylandWindow::ToplevelClose(void* data, xdg_toplevel*) {
  static_cast<WaylandWindow*>(data)->session_->post(Event{.What = Event::Kind::Close});
}

}  // namespace platform
