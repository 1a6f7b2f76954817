#include "platform/win32/win32_window.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/core/bgrx_image.h"
#include "platform/core/error.h"
#include "platform/win32/win32_error.h"
#include "platform/win32/win32_pixels.h"
#include "platform/win32/win32_state.h"
#include "platform/win32/win32_text.h"

namespace platform {

namespace {

struct FrameStyle {
  DWORD style;
  DWORD extendedStyle;
};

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
                         Colour background)
    : state_(std::move(state)),
      clientWidth_(description.ClientWidth),
      clientHeight_(description.ClientHeight) {
  if (clientWidth_ <= 0 || clientHeight_ <= 0) {
    throw PlatformError(ErrorInvalidParameter, "The window's client area is empty");
  }

  picture_ = MakeTopDownDib(clientWidth_, clientHeight_, pictureBits_);
  if (!picture_) throw LastErrorOf("CreateDIBSection");
  FillBgrx(BgrxView{pictureBits_, clientWidth_, clientHeight_}, background);
  pictureDc_.reset(CreateCompatibleDC(nullptr));
  if (!pictureDc_) throw LastErrorOf("CreateCompatibleDC");
  pictureSelected_ = std::make_unique<Selection>(pictureDc_.get(), picture_.get());
  if (!pictureSelected_->Selected()) throw LastErrorOf("SelectObject");

  const FrameStyle frame = StyleOf(description.Border);
  RECT outer{0, 0, clientWidth_, clientHeight_};
  if (!AdjustWindowRectEx(&outer, frame.style, FALSE, frame.extendedStyle)) {
    throw LastErrorOf("AdjustWindowRectEx");
  }
  const std::wstring title = Cp932ToWide(description.Caption);
  SetLastError(0);
  HWND made = CreateWindowExW(frame.extendedStyle, FormClassName, title.c_str(),
                              frame.style, description.Left, description.Top,
                              outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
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
                              .Position = Point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}});
    // WM_XBUTTONDOWN, unlike the others, is answered with TRUE.
    return message == WM_XBUTTONDOWN ? TRUE : 0;
  }
  switch (message) {
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the picture covers the whole client area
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
           pictureDc_.get(), dirty.left, dirty.top, SRCCOPY);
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
  // Pixels the backend lent are already in the picture's layout, in a DIB
  // section: GDI copies them across.
  const auto* lent = dynamic_cast<const DibPixels*>(source.Storage);
  if (lent != nullptr && source.Format == PixelFormat::pf32bit && source.Pixels == lent->Bits() &&
      source.Width == lent->Width() && source.Height == lent->Height() &&
      source.Stride == 4 * lent->Width()) {
    const CopyRegion region = ClipCopy(clientWidth_, clientHeight_, x, y, width, height,
                                       source.Width, source.Height, sourceX, sourceY);
    if (region.Empty()) return region;
    if (!BitBlt(pictureDc_.get(), region.DestX, region.DestY, region.Width, region.Height,
                lent->Dc(), region.SourceX, region.SourceY, SRCCOPY)) {
      throw LastErrorOf("BitBlt");
    }
    return region;
  }
  // GDI may still be reading the picture for an earlier BitBlt.
  GdiFlush();
  return CopyIntoBgrx(BgrxView{pictureBits_, clientWidth_, clientHeight_}, x, y, width, height,
                      source, sourceX, sourceY);
}

Rect Win32Window::OuterRect() {
  RECT outer;
  if (!GetWindowRect(window_.get(), &outer)) throw LastErrorOf("GetWindowRect");
  return Rect{outer.left, outer.top, outer.right, outer.bottom};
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
  if (!BitBlt(dc.Get(), region.DestX, region.DestY, region.Width, region.Height, pictureDc_.get(),
              region.DestX, region.DestY, SRCCOPY)) {
    throw LastErrorOf("BitBlt");
  }
}

}  // namespace platform
