#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <utility>

#include "platform/core/cp932.h"
#include "platform/core/error.h"
#include "platform/sdl/sdl_check.h"
#include "platform/sdl/x11_main_window.h"

namespace platform {

namespace {

std::uint32_t WindowFlags(BorderStyle border) {
  // No style is resizable: the client area keeps the description's size, so
  // a sizeable frame is shown fixed as well. Without SDL_WINDOW_RESIZABLE
  // the window manager offers no maximise either. The window is shown once
  // the window manager has been told what it is.
  const std::uint32_t hidden = SDL_WINDOW_HIDDEN;
  return border == BorderStyle::bsNone ? hidden | SDL_WINDOW_BORDERLESS : hidden;
}

}  // namespace

SdlWindow::SdlWindow(std::shared_ptr<SdlVideo> video, const WindowDescription& description,
                     Colour background)
    : video_(std::move(video)),
      client_(description.ClientWidth, description.ClientHeight, background) {
  if (client_.Width() <= 0 || client_.Height() <= 0) {
    throw PlatformError(ErrorInvalidParameter, "The window's client area is empty");
  }
  // SDL places the client area; the frame is known only once the window is
  // mapped and an event pump has read its extents from the window manager.
  window_.reset(check(
      SDL_CreateWindow(Cp932ToUtf8(description.Caption).c_str(), description.Left, description.Top,
                       client_.Width(), client_.Height(), WindowFlags(description.Border)),
      "SDL_CreateWindow"));
  DescribeToWindowManager(window_.get(), description.Border);
  if (!video_->applicationTitle.empty()) SetTaskBarName(video_->applicationTitle);
  SDL_ShowWindow(window_.get());
  SDL_PumpEvents();
  const Frame frame = Borders();
  if (frame.left != 0 || frame.top != 0) {
    SDL_SetWindowPosition(window_.get(), description.Left + frame.left,
                          description.Top + frame.top);
  }
  clientSurface_.reset(
      check(SDL_CreateRGBSurfaceWithFormatFrom(client_.Data(), client_.Width(), client_.Height(),
                                               32, client_.Stride(), SDL_PIXELFORMAT_XRGB8888),
            "SDL_CreateRGBSurfaceWithFormatFrom"));
  watch_.emplace(&SdlWindow::WatchEvents, this);
  Present(Surface());
  video_->mainWindow = this;
}

SdlWindow::~SdlWindow() {
  if (video_->mainWindow == this) video_->mainWindow = nullptr;
}

SdlWindow::Frame SdlWindow::Borders() const {
  Frame frame;
  // Fails where the driver has no frame (dummy, offscreen, no window
  // manager yet): the frame then counts as 0 on every side.
  if (SDL_GetWindowBordersSize(window_.get(), &frame.top, &frame.left, &frame.bottom,
                               &frame.right) != 0) {
    return Frame{};
  }
  return frame;
}

Rect SdlWindow::OuterRect() {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  SDL_GetWindowPosition(window_.get(), &x, &y);
  SDL_GetWindowSize(window_.get(), &width, &height);
  const Frame frame = Borders();
  return Rect{x - frame.left, y - frame.top, x + width + frame.right, y + height + frame.bottom};
}

void SdlWindow::SetTitle(std::string_view cp932) {
  SDL_SetWindowTitle(window_.get(), Cp932ToUtf8(cp932).c_str());
}

void SdlWindow::SetTaskBarName(std::string_view utf8) { SetX11IconName(window_.get(), utf8); }

void SdlWindow::CopyToClient(std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, const BitmapHandle& source, std::int32_t sourceX,
                             std::int32_t sourceY) {
  SDL_Surface* surface = Surface();
  if (HoldsThePicture(surface)) {
    const BgrxView shown{static_cast<std::uint8_t*>(surface->pixels), surface->w, surface->h};
    if (CopyIntoBgrx(shown, x, y, width, height, source, sourceX, sourceY).Empty()) return;
  } else if (client_.CopyFrom(x, y, width, height, source, sourceX, sourceY).Empty()) {
    return;
  }
  Present(surface);
}

SDL_Surface* SdlWindow::Surface() {
  // Fetched for every frame: SDL replaces the surface when the window's
  // size changes.
  SDL_Surface* surface = check(SDL_GetWindowSurface(window_.get()), "SDL_GetWindowSurface");
  if (surface == pictureSurface_) return surface;
  pictureSurface_ = nullptr;
  // The picture layout without a byte of padding: then the surface can
  // hold the picture, which is moved onto it once.
  if (surface->format->format == SDL_PIXELFORMAT_XRGB8888 && surface->w == client_.Width() &&
      surface->h == client_.Height() && surface->pitch == client_.Stride()) {
    check(SDL_BlitSurface(clientSurface_.get(), nullptr, surface, nullptr), "SDL_BlitSurface");
    pictureSurface_ = surface;
  }
  return surface;
}

bool SdlWindow::HoldsThePicture(const SDL_Surface* surface) const {
  return surface == pictureSurface_;
}

void SdlWindow::Present(SDL_Surface* surface) {
  if (!HoldsThePicture(surface)) {
    check(SDL_BlitSurface(clientSurface_.get(), nullptr, surface, nullptr), "SDL_BlitSurface");
  }
  check(SDL_UpdateWindowSurface(window_.get()), "SDL_UpdateWindowSurface");
}

int SdlWindow::WatchEvents(void* self, SDL_Event* event) {
  auto& window = *static_cast<SdlWindow*>(self);
  if (event->type != SDL_WINDOWEVENT || event->window.event != SDL_WINDOWEVENT_SIZE_CHANGED ||
      event->window.windowID != window.Id() || window.pictureSurface_ == nullptr) {
    return 0;
  }
  // SDL frees the old surface at the next SDL_GetWindowSurface, so it can
  // still be read here. Nothing may be thrown back into SDL: should the
  // blit fail, the saved picture is what it was when the surface took it.
  SDL_BlitSurface(window.pictureSurface_, nullptr, window.clientSurface_.get(), nullptr);
  window.pictureSurface_ = nullptr;
  return 0;
}

}  // namespace platform
