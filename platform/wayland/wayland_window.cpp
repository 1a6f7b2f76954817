#include "platform/wayland/wayland_window.h"

#include <wayland-client.h>

#include <algorithm>

#include "platform/core/coordinate_spaces.h"
#include "platform/core/cp932.h"
#include "platform/wayland/fractional-scale-client.h"
#include "platform/wayland/viewporter-client.h"
#include "platform/wayland/xdg-decoration-client.h"
#include "platform/wayland/xdg-shell-client.h"

namespace platform {

namespace {

// Roundtrips that the window waits for its first configure before it goes
// on; the frame is shown when the configure comes.
constexpr int ConfigureRoundtrips = 8;
// The frame's thickness beside and below the client area, as the pointer
// mapping assumes it on the left.
constexpr std::int32_t AssumedBorder = AssumedClientOffset.X;

// Before the surface is on an output, it is taken to be on the one of the
// largest scale.
ScreenScaleHint FirstHint(const WaylandConnection& connection) {
  return ScreenScaleHint{.outputScale = connection.LargestOutputScale()};
}

DeviceSize PictureSize(const WindowDescription& description, Scale scale) {
  return ToDevice(LogicalSize{description.ClientWidth, description.ClientHeight}, scale);
}

}  // namespace

WaylandWindow::WaylandWindow(std::shared_ptr<WaylandSession> session,
                             const WindowDescription& description, ScaleRequest requested)
    : session_(std::move(session)),
      connection_(*session_->connection),
      requested_(requested),
      corner_{description.Left, description.Top},
      clientWidth_(description.ClientWidth),
      clientHeight_(description.ClientHeight),
      hint_(FirstHint(connection_)),
      scale_(PictureScale(requested, hint_)),
      fit_(FitSurface(PictureSize(description, scale_), hint_)),
      frames_(connection_.Shm(), fit_.buffer, description.Color) {
  static const wl_surface_listener outputListener{.enter = Enter, .leave = Leave};
  static const xdg_surface_listener surfaceListener{.configure = Configure};
  static const xdg_toplevel_listener toplevelListener{.configure = ToplevelConfigure,
                                                      .close = ToplevelClose,
                                                      // versions 4 and 5: not asked for
                                                      .configure_bounds = nullptr,
                                                      .wm_capabilities = nullptr};
  surface_ = wl_compositor_create_surface(connection_.Compositor());
  wl_surface_add_listener(surface_, &outputListener, this);
  if (connection_.Viewporter() != nullptr && connection_.FractionalScaleManager() != nullptr) {
    static const wp_fractional_scale_v1_listener fractionalListener{.preferred_scale =
                                                                        PreferredScale};
    viewport_ = wp_viewporter_get_viewport(connection_.Viewporter(), surface_);
    fractional_ = wp_fractional_scale_manager_v1_get_fractional_scale(
        connection_.FractionalScaleManager(), surface_);
    wp_fractional_scale_v1_add_listener(fractional_, &fractionalListener, this);
  }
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
  ApplyFit();
  SetTitle(description.Caption);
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
  if (fractional_ != nullptr) wp_fractional_scale_v1_destroy(fractional_);
  if (viewport_ != nullptr) wp_viewport_destroy(viewport_);
  wl_surface_destroy(surface_);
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
  if (own) MakeTitleBar();
  ApplyFit();
  return true;
}

void WaylandWindow::MakeTitleBar() {
  titleBar_.reset();
  titleBar_ = std::make_unique<WaylandTitleBar>(
      session_, surface_, toplevel_, clientWidth_, scale_.Factor,
      FitFor(WaylandTitleBar::PictureSize(clientWidth_, scale_.Factor)), title_,
      [session = session_.get()] { session->post(Event{.What = Event::Kind::Close}); });
}

void WaylandWindow::CopyToClient(std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::int32_t height, const BitmapHandle& source,
                                 std::int32_t sourceX, std::int32_t sourceY) {
  const CopyRegion clip = ClipCopy(clientWidth_, clientHeight_, x, y, width, height, source.Width,
                                   source.Height, sourceX, sourceY);
  if (clip.Empty() || source.Pixels == nullptr) return;
  // The device pixels written, in the buffer the frame goes to.
  const DevicePoint from = ToDevice(LogicalPoint{clip.DestX, clip.DestY}, scale_);
  const DevicePoint to =
      ToDevice(LogicalPoint{clip.DestX + clip.Width, clip.DestY + clip.Height}, scale_);
  const Rect written{from.X, from.Y, to.X, to.Y};
  const BgrxView view = frames_.BeginWrite(written);
  // Clipped to the client area: a buffer a pixel larger than the picture
  // keeps its margin the background.
  CopyAtScale(view, scale_, clip.DestX, clip.DestY, clip.Width, clip.Height, source, clip.SourceX,
              clip.SourceY);
  frames_.Written(written);
  Present();
}

void WaylandWindow::Present() {
  // Nothing may be attached before the first configure is acknowledged.
  if (!configured_) return;
  WaylandShmBuffer* buffer = frames_.TakeWaiting();
  if (buffer == nullptr) return;
  wl_surface_attach(surface_, buffer->Buffer(), 0, 0);
  if (connection_.CompositorVersion() >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
    wl_surface_damage_buffer(surface_, 0, 0, fit_.buffer.Width, fit_.buffer.Height);
  } else {
    wl_surface_damage(surface_, 0, 0, fit_.surface.Width, fit_.surface.Height);
  }
  wl_surface_commit(surface_);
  buffer->MarkAttached();
  connection_.Flush();
}

Point WaylandWindow::ClientPixelAt(std::int32_t x, std::int32_t y) const {
  // The device pixel first, then the logical pixel it lies in.
  return ToLogical(fit_.DeviceAt(x, y), scale_);
}

ScreenScaleHint WaylandWindow::CurrentHint() const {
  ScreenScaleHint hint{.outputScale = hint_.outputScale,
                       .preferred = viewport_ != nullptr ? preferred_ : 0};
  if (!enteredAny_) {
    hint.outputScale = connection_.LargestOutputScale();
  } else if (!entered_.empty()) {
    // On more than one output, the sharpest: no output shows it blurred
    // by enlarging.
    hint.outputScale = 1;
    for (wl_output* output : entered_) {
      if (const WaylandOutput* known = connection_.OutputOf(output)) {
        hint.outputScale = std::max(hint.outputScale, known->scale);
      }
    }
  }
  return hint;
}

void WaylandWindow::ApplyFit() {
  // The window's own title bar lies above the surface's origin, in the
  // window's geometry and its fixed size.
  const std::int32_t bar = titleBar_ ? titleBar_->SurfaceHeight() : 0;
  const std::int32_t width = fit_.surface.Width, height = fit_.surface.Height + bar;
  xdg_surface_set_window_geometry(xdgSurface_, 0, -bar, width, height);
  xdg_toplevel_set_min_size(toplevel_, width, height);
  xdg_toplevel_set_max_size(toplevel_, width, height);
  wl_surface_set_buffer_scale(surface_, fit_.bufferScale);
  if (viewport_ != nullptr) {
    // Without a destination (-1) the surface is the buffer's size over
    // its buffer scale.
    if (fit_.viewport) {
      wp_viewport_set_destination(viewport_, fit_.surface.Width, fit_.surface.Height);
    } else {
      wp_viewport_set_destination(viewport_, -1, -1);
    }
  }
}

void WaylandWindow::TakeScreenScale() {
  // An output that went away is no longer one the surface is on.
  std::erase_if(entered_, [this](wl_output* output) {
    return connection_.OutputOf(output) == nullptr;
  });
  const ScreenScaleHint hint = CurrentHint();
  if (hint == hint_) return;
  hint_ = hint;
  const Scale scale = PictureScale(requested_, hint_);
  const SurfaceFit fit =
      FitSurface(ToDevice(LogicalSize{clientWidth_, clientHeight_}, scale), hint_);
  // The bar is fitted apart from the client area: at a fractional scale
  // either may need a margin the other does not.
  const bool barRefitted =
      titleBar_ && titleBar_->Fit() != FitSurface(WaylandTitleBar::PictureSize(clientWidth_,
                                                                               scale.Factor),
                                                  hint_);
  if (scale == scale_ && fit == fit_ && !barRefitted) return;
  const bool pictureChanged = scale != scale_ || fit != fit_;
  scale_ = scale;
  fit_ = fit;
  if (titleBar_) MakeTitleBar();
  ApplyFit();
  if (!pictureChanged) {
    // Only the bar: its place and the window's geometry come with a commit.
    wl_surface_commit(surface_);
    connection_.Flush();
    return;
  }
  if (frames_.Size() != fit_.buffer) frames_.Resize(fit_.buffer);
  // The picture made again at the new scale: the program repaints it, as
  // at a first exposure, and the repaint's commit carries the new size.
  // Before the first configure, the first frame does.
  if (configured_) session_->post(Event{.What = Event::Kind::Paint});
  connection_.Flush();
}

void WaylandWindow::Enter(void* data, wl_surface*, wl_output* output) {
  auto& self = *static_cast<WaylandWindow*>(data);
  self.enteredAny_ = true;
  if (std::find(self.entered_.begin(), self.entered_.end(), output) == self.entered_.end()) {
    self.entered_.push_back(output);
  }
  self.TakeScreenScale();
}

void WaylandWindow::Leave(void* data, wl_surface*, wl_output* output) {
  auto& self = *static_cast<WaylandWindow*>(data);
  std::erase(self.entered_, output);
  self.TakeScreenScale();
}

void WaylandWindow::PreferredScale(void* data, wp_fractional_scale_v1*, std::uint32_t scale) {
  auto& self = *static_cast<WaylandWindow*>(data);
  self.preferred_ = scale;
  self.TakeScreenScale();
}

void WaylandWindow::PresentWaiting() {
  if (frames_.Waiting()) Present();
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
