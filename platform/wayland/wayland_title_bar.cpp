#include "platform/wayland/wayland_title_bar.h"

#include <wayland-client.h>

#include "platform/core/bgrx_image.h"
#include "platform/wayland/wayland_drawing.h"
#include "platform/wayland/wayland_title_bar_picture.h"
#include "platform/wayland/viewporter-client.h"
#include "platform/wayland/xdg-shell-client.h"

namespace platform {

namespace {

// One buffer shown and one drawn; a third covers a compositor that holds
// two.
constexpr std::size_t MaxBuffers = 3;

}  // namespace

DeviceSize WaylandTitleBar::PictureSize(std::int32_t logicalWidth, std::int32_t scale) {
  return DeviceSize{logicalWidth * scale, title_bar::Height * scale};
}

WaylandTitleBar::WaylandTitleBar(std::shared_ptr<WaylandSession> session, wl_surface* parent,
                                 xdg_toplevel* toplevel, std::int32_t logicalWidth,
                                 std::int32_t scale, const SurfaceFit& fit,
                                 std::string utf8Title, std::function<void()> closePressed)
    : session_(std::move(session)),
      connection_(*session_->connection),
      toplevel_(toplevel),
      closePressed_(std::move(closePressed)),
      logicalWidth_(logicalWidth),
      scale_(scale),
      fit_(fit),
      title_(std::move(utf8Title)),
      picture_(logicalWidth, title_bar::Height, title_bar::Face) {
  surface_ = wl_compositor_create_surface(connection_.Compositor());
  subsurface_ =
      wl_subcompositor_get_subsurface(connection_.Subcompositor(), surface_, parent);
  wl_subsurface_set_position(subsurface_, 0, -SurfaceHeight());
  wl_subsurface_set_desync(subsurface_);
  wl_surface_set_buffer_scale(surface_, fit_.bufferScale);
  if (fit_.viewport && connection_.Viewporter() != nullptr) {
    viewport_ = wp_viewporter_get_viewport(connection_.Viewporter(), surface_);
    wp_viewport_set_destination(viewport_, fit_.surface.Width, fit_.surface.Height);
  }
  input_.surface = surface_;
  input_.pressed = [this](std::int32_t x, std::int32_t y, wl_seat* seat, std::uint32_t serial) {
    Pressed(x, y, seat, serial);
  };
  session_->barInputs.push_back(&input_);
  Show();
}

WaylandTitleBar::~WaylandTitleBar() {
  std::erase(session_->barInputs, &input_);
  if (viewport_ != nullptr) wp_viewport_destroy(viewport_);
  wl_subsurface_destroy(subsurface_);
  wl_surface_destroy(surface_);
  buffers_.clear();
}

std::int32_t WaylandTitleBar::SurfaceHeight() const { return fit_.surface.Height; }

void WaylandTitleBar::SetTitle(std::string utf8Title) {
  if (utf8Title == title_) return;
  title_ = std::move(utf8Title);
  Show();
}

void WaylandTitleBar::ShowWaiting() {
  if (waiting_) Show();
}

WaylandShmBuffer* WaylandTitleBar::FreeBuffer() {
  for (const auto& buffer : buffers_) {
    if (!buffer->Busy()) return buffer.get();
  }
  if (buffers_.size() >= MaxBuffers) return nullptr;
  buffers_.push_back(
      std::make_unique<WaylandShmBuffer>(connection_.Shm(), fit_.buffer.Width, fit_.buffer.Height));
  return buffers_.back().get();
}

void WaylandTitleBar::Show() {
  waiting_ = true;
  WaylandShmBuffer* buffer = FreeBuffer();
  if (buffer == nullptr) return;
  waiting_ = false;
  // The font is chosen as the error box's for its text; the titles keep to
  // one kind of text, so it is opened again only when the kind changes.
  const bool plain = WaylandBoxFont::TakesPlainFont(title_);
  if (!font_ || plain != fontPlain_) {
    font_ = WaylandBoxFont::ForText(title_);
    fontPlain_ = plain;
  }
  title_bar::Draw(BgrxView{picture_.Data(), picture_.Width(), picture_.Height()}, title_,
                  font_.get());
  // A buffer larger than the picture, to be shown 1:1 through a viewport,
  // has the bar's face in its margin.
  const BgrxView shown{buffer->Data(), fit_.buffer.Width, fit_.buffer.Height, OpaqueX};
  if (shown.Width != picture_.Width() * scale_ || shown.Height != picture_.Height() * scale_) {
    FillBgrx(shown, title_bar::Face);
  }
  CopyEnlarged(picture_, shown, scale_);
  wl_surface_attach(surface_, buffer->Buffer(), 0, 0);
  wl_surface_damage(surface_, 0, 0, fit_.surface.Width, fit_.surface.Height);
  wl_surface_commit(surface_);
  buffer->MarkAttached();
  connection_.Flush();
}

void WaylandTitleBar::Pressed(std::int32_t x, std::int32_t y, wl_seat* seat,
                              std::uint32_t serial) {
  // The bar's pixel the press lies in: the device pixel first, as the
  // window's pointer mapping takes it.
  const DevicePoint device = fit_.DeviceAt(x, y);
  switch (title_bar::PartAt(device.X / scale_, device.Y / scale_, logicalWidth_)) {
    case title_bar::Part::Close:
      closePressed_();
      break;
    case title_bar::Part::Caption:
      xdg_toplevel_move(toplevel_, seat, serial);
      connection_.Flush();
      break;
  }
}

}  // namespace platform
