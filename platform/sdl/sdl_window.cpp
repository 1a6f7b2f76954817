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

// The picture's bytes go into a surface of these formats as they are. A
// 32-bit visual takes its fourth byte as alpha: that byte must say opaque,
// or a compositor shows the window see-through.
bool HasThePictureLayout(const SDL_Surface* surface) {
  const std::uint32_t format = surface->format->format;
  return format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888;
}

bool HasAlpha(const SDL_Surface* surface) { return surface->format->Amask != 0; }

// Sets the fourth byte of every pixel of the region, which the copy has
// left 0, to opaque.
void MakeOpaque(SDL_Surface* surface, const CopyRegion& region) {
  for (std::int32_t row = 0; row < region.Height; ++row) {
    std::uint8_t* pixel = static_cast<std::uint8_t*>(surface->pixels) +
                          static_cast<std::size_t>(region.DestY + row) * surface->pitch +
                          static_cast<std::size_t>(region.DestX) * 4;
    for (std::int32_t column = 0; column < region.Width; ++column, pixel += 4) pixel[3] = 0xFF;
  }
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
  x11_ = X11Window::Of(window_.get(), client_.Width(), client_.Height());
  PresentFirst();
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
  const std::string utf8 = titleText_.Convert(cp932);
  if (x11_) {
    x11_->SetTitle(utf8);
  } else {
    SDL_SetWindowTitle(window_.get(), utf8.c_str());
  }
}

Point SdlWindow::ReadPointer() {
  if (!x11_) throw PlatformError(ErrorNotSupported, "The pointer can only be read on an X11 display");
  return x11_->Pointer().Read();
}

void SdlWindow::ForgetPointer() {
  if (x11_) x11_->Pointer().Forget();
}

void SdlWindow::SetTaskBarName(std::string_view utf8) { SetX11IconName(window_.get(), utf8); }

void SdlWindow::CopyToClient(std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, const BitmapHandle& source, std::int32_t sourceX,
                             std::int32_t sourceY) {
  if (X11SharedPicture* shared = x11_ ? x11_->Picture() : nullptr) {
    const BgrxView picture = shared->Pixels(x11_->Pointer().LastAnswered());
    if (CopyIntoBgrx(picture, x, y, width, height, source, sourceX, sourceY).Empty()) return;
    shared->Put();
    return;
  }
  SDL_Surface* surface = Surface();
  if (HoldsThePicture(surface)) {
    const BgrxView shown{static_cast<std::uint8_t*>(surface->pixels), surface->w, surface->h};
    const CopyRegion copied = CopyIntoBgrx(shown, x, y, width, height, source, sourceX, sourceY);
    if (copied.Empty()) return;
    if (HasAlpha(surface)) MakeOpaque(surface, copied);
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
  if (HasThePictureLayout(surface) && surface->w == client_.Width() &&
      surface->h == client_.Height() && surface->pitch == client_.Stride()) {
    // Copied as it is, never blended: the picture is saved back from the
    // surface through a blit when the surface goes.
    check(SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE), "SDL_SetSurfaceBlendMode");
    check(SDL_BlitSurface(clientSurface_.get(), nullptr, surface, nullptr), "SDL_BlitSurface");
    if (HasAlpha(surface)) MakeOpaque(surface, CopyRegion{0, 0, 0, 0, surface->w, surface->h});
    pictureSurface_ = surface;
  }
  return surface;
}

bool SdlWindow::HoldsThePicture(const SDL_Surface* surface) const {
  return surface == pictureSurface_;
}

void SdlWindow::PresentFirst() {
  if (X11SharedPicture* shared = x11_ ? x11_->Picture() : nullptr) {
    const BgrxView picture = shared->Pixels(0);
    std::copy(client_.Bytes().begin(), client_.Bytes().end(), picture.Pixels);
    shared->Put();
    return;
  }
  Present(Surface());
}

void SdlWindow::RepaintFromPicture() {
  if (X11SharedPicture* shared = x11_ ? x11_->Picture() : nullptr) {
    shared->Put();
    return;
  }
  Present(Surface());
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
