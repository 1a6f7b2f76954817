#include "platform/win32/win32_window.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/bgrx_image.h"
#include "platform/core/error.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_error.h"
#include "platform/win32/win32_pixels.h"
#include "platform/win32/win32_state.h"
#include "platform/win32/win32_text.h"

namespace platform {

namespace {

// No style has a sizing border: the client area keeps the description's
// size, as the picture does.
FrameStyle StyleOf(BorderStyle border) {
  switch (border) {
    case BorderStyle::bsNone:
      return {WS_POPUP, 0};
    case BorderStyle::bsDialog:
      return {WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME};
    case BorderStyle::bsSingle:
    case BorderStyle::bsSizeable:
      break;
  }
  return {WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0};
}

std::optional<MouseButton> ButtonOf(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
      return MouseButton::mbLeft;
    case WM_RBUTTONDOWN:
      return MouseButton::mbRight;
    case WM_MBUTTONDOWN:
      return MouseButton::mbMiddle;
    case WM_XBUTTONDOWN:
      return MouseButton::mbOther;
    default:
      return std::nullopt;
  }
}

ShiftState ShiftOf(WPARAM keys) {
  ShiftState shift = 0;
  if ((keys & MK_SHIFT) != 0) shift |= ssShift;
  if ((keys & MK_CONTROL) != 0) shift |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  return shift;
}

// The picture of a client area at `scale`, all `background`; raises
// PlatformError when Windows has no room for it.
std::unique_ptr<DibPixels> MakePicture(LogicalSize client, Scale scale, Colour background) {
  const DeviceSize size = ToDevice(client, scale);
  std::unique_ptr<DibPixels> picture = DibPixels::Make(size.Width, size.Height);
  if (picture == nullptr) throw LastErrorOf("CreateDIBSection");
  FillBgrx(BgrxView{picture->Data(), size.Width, size.Height}, background);
  return picture;
}

// The logical pixels a picture at `scale` shows: the top-left device pixel
// of each block.
std::vector<std::uint8_t> LogicalPixelsOf(const DibPixels& picture, LogicalSize client,
                                          Scale scale) {
  const auto width = static_cast<std::size_t>(client.Width);
  const auto pictureWidth = static_cast<std::size_t>(picture.Width());
  std::vector<std::uint8_t> pixels(4 * width * static_cast<std::size_t>(client.Height));
  for (std::int32_t y = 0; y < client.Height; ++y) {
    const auto deviceY = static_cast<std::size_t>(ToDeviceLength(y, scale));
    for (std::int32_t x = 0; x < client.Width; ++x) {
      const auto deviceX = static_cast<std::size_t>(ToDeviceLength(x, scale));
      std::copy_n(picture.Bits() + 4 * (deviceY * pictureWidth + deviceX), 4,
                  &pixels[4 * (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x))]);
    }
  }
  return pixels;
}

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* owner = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (owner == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  // Nothing may unwind through Windows' frames: an event lost to a failed
  // allocation is the only thing an error here can cost.
  try {
    return owner->Handle(window, message, wParam, lParam);
  } catch (...) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
}

Win32Window::Win32Window(std::shared_ptr<Win32State> state, const WindowDescription& description,
                         ScaleRequest requested)
    : state_(std::move(state)),
      client_{description.ClientWidth, description.ClientHeight},
      frame_(StyleOf(description.Border)),
      scaleFixed_(requested.has_value()) {
  if (client_.Width <= 0 || client_.Height <= 0) {
    throw PlatformError(ErrorInvalidParameter, "The window's client area is empty");
  }
  // The monitor the window's corner lies on, taken at the logical corner:
  // where the scale is not yet known, the nearest guess of its place.
  const LogicalPoint logicalCorner{description.Left, description.Top};
  const UINT dpi = MonitorDpiAt(POINT{logicalCorner.X, logicalCorner.Y});
  // The command line's scale, else the monitor's, fitted to its work area.
  const ScreenRect area = WorkAreaAt(POINT{logicalCorner.X, logicalCorner.Y});
  scale_ = requested ? *requested : ScaleAtDpi(dpi, logicalCorner, area);
  picture_ = MakePicture(client_, scale_, description.Color);

  const SIZE outer = OuterSizeAt(scale_, dpi);
  const ScreenPoint corner = ToScreen(logicalCorner, scale_);
  const std::wstring title = Cp932ToWide(description.Caption);
  SetLastError(0);
  HWND made = CreateWindowExW(frame_.extendedStyle, FormClassName, title.c_str(), frame_.style,
                              corner.X, corner.Y, outer.cx, outer.cy, nullptr, nullptr,
                              state_->instance, this);
  if (made == nullptr) {
    const DWORD code = GetLastError();
    throw PlatformError(ErrorNotSupported,
                        "Windows cannot make the program's window (CreateWindowExW: " +
                            (code != 0 ? SystemErrorText(code) : std::string("no reason given")) +
                            "). Under Wine, a display is needed: set DISPLAY to a running X "
                            "server.");
  }
  window_.reset(made);
  state_->mainWindow = this;
  // Sized once more now that the window answers WM_GETMINMAXINFO, which
  // CreateWindowExW asks before: a window larger than the screen was cut
  // to it. Made on another monitor than the guess, it takes that monitor's
  // DPI.
  const UINT madeDpi = WindowDpi(made);
  MoveToDpi(POINT{corner.X, corner.Y},
            madeDpi == dpi ? scale_ : ScaleAtDpi(madeDpi, logicalCorner, area));
  ShowWindow(made, SW_SHOW);
  UpdateWindow(made);
}

Win32Window::~Win32Window() {
  destroying_ = true;
  if (state_->mainWindow == this) {
    state_->mainWindow = nullptr;
    state_->ownLoops = 0;
  }
  window_.reset();
}

LRESULT Win32Window::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (const std::optional<MouseButton> button = ButtonOf(message)) {
    state_->Queue(Event{.What = Event::Kind::MouseDown,
                              .Button = *button,
                              .Shift = ShiftOf(GET_KEYSTATE_WPARAM(wParam)),
                              .Position = ToLogical(
                                  DevicePoint{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)},
                                  scale_)});
    // WM_XBUTTONDOWN, unlike the others, is answered with TRUE.
    return message == WM_XBUTTONDOWN ? TRUE : 0;
  }
  switch (message) {
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the picture covers the whole client area
    case WM_GETMINMAXINFO: {
      // Windows keeps a window no larger than the screen unless told: at a
      // large scale the client area still has its whole size.
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      const SIZE outer = OuterSizeAt(scale_, WindowDpi(window));
      limits->ptMaxTrackSize.x = std::max(limits->ptMaxTrackSize.x, outer.cx);
      limits->ptMaxTrackSize.y = std::max(limits->ptMaxTrackSize.y, outer.cy);
      return 0;
    }
    case WM_GETDPISCALEDSIZE: {
      // Asked before WM_DPICHANGED: the size for the scale the window will
      // take, so that the place Windows then suggests has it.
      // Where the window will stand is not told yet: where it stands now.
      const auto dpi = static_cast<UINT>(wParam);
      RECT outer{};
      if (!GetWindowRect(window, &outer)) throw LastErrorOf("GetWindowRect");
      const Scale scale =
          ScaleAtDpi(dpi, ScreenPoint{outer.left, outer.top}, WorkAreaOf(window));
      *reinterpret_cast<SIZE*>(lParam) = OuterSizeAt(scale, dpi);
      return TRUE;
    }
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      const UINT dpi = LOWORD(wParam);
      MoveToDpi(POINT{suggested->left, suggested->top},
                ScaleAtDpi(dpi, ScreenPoint{suggested->left, suggested->top},
                           WorkAreaAt(*suggested)));
      return 0;
    }
    case WM_CHAR:
      QueueCharacter(static_cast<wchar_t>(wParam));
      return 0;
    case WM_ENTERSIZEMOVE:
    case WM_ENTERMENULOOP:
      ++state_->ownLoops;
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_EXITSIZEMOVE:
    case WM_EXITMENULOOP:
      if (state_->ownLoops > 0) --state_->ownLoops;
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_CLOSE:
      // The program closes the window by ending; the close box only asks.
      state_->Queue(Event{.What = Event::Kind::Close});
      return 0;
    case WM_DESTROY:
      if (!destroying_) state_->Queue(Event{.What = Event::Kind::Close});
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

void Win32Window::Paint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (dc != nullptr) {
    const RECT& dirty = paint.rcPaint;
    BitBlt(dc, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top,
           picture_->Dc(), dirty.left, dirty.top, SRCCOPY);
  }
  EndPaint(window, &paint);
  state_->Queue(Event{.What = Event::Kind::Paint});
}

void Win32Window::QueueCharacter(wchar_t unit) {
  // A character beyond the basic plane comes in two halves; code page 932
  // has none of them, so the pair is one '?'.
  if (IsHighSurrogate(unit)) {
    highSurrogate_ = unit;
    return;
  }
  const bool pairEnds = IsLowSurrogate(unit) && highSurrogate_ != 0;
  highSurrogate_ = 0;
  const std::string narrow = pairEnds ? std::string("?") : WideToCp932(std::wstring_view(&unit, 1));
  for (const char c : narrow) state_->Queue(Event{.What = Event::Kind::Char, .Character = c});
}

CopyRegion Win32Window::CopyIntoPicture(std::int32_t x, std::int32_t y, std::int32_t width,
                                        std::int32_t height, const BitmapHandle& source,
                                        std::int32_t sourceX, std::int32_t sourceY) {
  // At scale 1, pixels the backend lent are already in the picture's
  // layout, in a DIB section: GDI copies them across.
  if (const DibPixels* lent = ShownAsLent<DibPixels>(source, state_->lender, scale_)) {
    const CopyRegion region = ClipCopy(client_.Width, client_.Height, x, y, width, height,
                                       source.Width, source.Height, sourceX, sourceY);
    if (region.Empty()) return region;
    if (!BitBlt(picture_->Dc(), region.DestX, region.DestY, region.Width, region.Height,
                lent->Dc(), region.SourceX, region.SourceY, SRCCOPY)) {
      throw LastErrorOf("BitBlt");
    }
    return region;
  }
  // GDI may still be reading the picture for an earlier BitBlt.
  GdiFlush();
  return CopyAtScale(BgrxView{picture_->Data(), picture_->Width(), picture_->Height()}, scale_, x,
                     y, width, height, source, sourceX, sourceY);
}

Scale Win32Window::ScaleAtDpi(UINT dpi, std::variant<LogicalPoint, ScreenPoint> corner,
                              const ScreenRect& area) const {
  if (scaleFixed_) return scale_;
  return FittingScale(ScaleForDpi(dpi),
                      WindowToFit{.Corner = corner,
                                  .Client = client_,
                                  .Frame = FrameAtDpi(frame_.style, frame_.extendedStyle, dpi)},
                      area);
}

SIZE Win32Window::OuterSizeAt(Scale scale, UINT dpi) const {
  const DeviceSize client = ToDevice(client_, scale);
  RECT outer{0, 0, client.Width, client.Height};
  if (!AdjustWindowRectForDpi(outer, frame_.style, frame_.extendedStyle, dpi)) {
    throw LastErrorOf("AdjustWindowRectExForDpi");
  }
  return SIZE{outer.right - outer.left, outer.bottom - outer.top};
}

void Win32Window::MoveToDpi(POINT place, Scale scale) {
  if (scale != scale_) {
    // The new picture first: a failure leaves the window as it was.
    GdiFlush();
    const std::vector<std::uint8_t> shown = LogicalPixelsOf(*picture_, client_, scale_);
    std::unique_ptr<DibPixels> picture = MakePicture(client_, scale, clBlack);
    const BitmapHandle source{.Pixels = shown.data(),
                              .Width = client_.Width,
                              .Height = client_.Height,
                              .Stride = 4 * client_.Width};
    CopyAtScale(BgrxView{picture->Data(), picture->Width(), picture->Height()}, scale, 0, 0,
                client_.Width, client_.Height, source, 0, 0);
    picture_ = std::move(picture);
    scale_ = scale;
  }
  // The frame as thick as Windows draws it: by now at the window's new DPI.
  const SIZE outer = OuterSizeAt(scale_, WindowDpi(window_.get()));
  if (!SetWindowPos(window_.get(), nullptr, place.x, place.y, outer.cx, outer.cy,
                    SWP_NOZORDER | SWP_NOACTIVATE)) {
    throw LastErrorOf("SetWindowPos");
  }
  if (!InvalidateRect(window_.get(), nullptr, FALSE)) throw LastErrorOf("InvalidateRect");
}

Rect Win32Window::OuterRect() {
  RECT outer;
  if (!GetWindowRect(window_.get(), &outer)) throw LastErrorOf("GetWindowRect");
  return ToLogical(ScreenRect{outer.left, outer.top, outer.right, outer.bottom}, scale_);
}

void Win32Window::SetTitle(std::string_view cp932) {
  if (!SetWindowTextW(window_.get(), Cp932ToWide(cp932).c_str())) {
    throw LastErrorOf("SetWindowTextW");
  }
}

void Win32Window::CopyToClient(std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, const BitmapHandle& source,
                               std::int32_t sourceX, std::int32_t sourceY) {
  const CopyRegion region = CopyIntoPicture(x, y, width, height, source, sourceX, sourceY);
  if (region.Empty()) return;
  const WindowDc dc(window_.get());
  if (dc.Get() == nullptr) throw LastErrorOf("GetDC");
  const DevicePoint corner = ToDevice(LogicalPoint{region.DestX, region.DestY}, scale_);
  const DeviceSize size = ToDevice(LogicalSize{region.Width, region.Height}, scale_);
  if (!BitBlt(dc.Get(), corner.X, corner.Y, size.Width, size.Height, picture_->Dc(), corner.X,
              corner.Y, SRCCOPY)) {
    throw LastErrorOf("BitBlt");
  }
}

}  // namespace platform
