#include "platform/win32/testing/win32_probes.h"

#include "platform/win32/win32_api.h"

#include <array>

#include "platform/win32/win32_error.h"
#include "platform/win32/win32_state.h"
#include "platform/win32/win32_window.h"

namespace platform {

// The backend and its window let this one reader into what they hold.
struct Win32Probe {
  static const Win32State& StateOf(const Win32Backend& backend) { return *backend.state_; }

  static std::vector<std::uint8_t> PictureOf(const Win32Window& window) {
    // GDI may still be writing the picture for an earlier call.
    GdiFlush();
    const std::size_t size = static_cast<std::size_t>(window.clientWidth_) *
                             static_cast<std::size_t>(window.clientHeight_) * 4;
    return std::vector<std::uint8_t>(window.pictureBits_, window.pictureBits_ + size);
  }
};

namespace win32_test {

namespace {

const Win32Window& MainWindowOf(const Win32Backend& backend) {
  const Win32Window* window = Win32Probe::StateOf(backend).mainWindow;
  if (window == nullptr) throw PlatformError(ErrorNotReady, "There is no main window");
  return *window;
}

std::wstring TextOf(HWND window) {
  std::array<wchar_t, 1024> text{};
  const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  return std::wstring(text.data(), static_cast<std::size_t>(length > 0 ? length : 0));
}

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!PostMessageW(window, message, wParam, lParam)) throw LastErrorOf("PostMessageW");
}

}  // namespace

std::vector<std::uint8_t> CaptureClient(const Win32Backend& backend) {
  return Win32Probe::PictureOf(MainWindowOf(backend));
}

std::wstring ShownTitle(const Win32Backend& backend) {
  return TextOf(MainWindowOf(backend).Get());
}

Rect ClientRectOnScreen(const Win32Backend& backend) {
  HWND window = MainWindowOf(backend).Get();
  RECT client;
  if (!GetClientRect(window, &client)) throw LastErrorOf("GetClientRect");
  POINT topLeft{client.left, client.top};
  if (!ClientToScreen(window, &topLeft)) throw LastErrorOf("ClientToScreen");
  return Rect{topLeft.x, topLeft.y, topLeft.x + (client.right - client.left),
              topLeft.y + (client.bottom - client.top)};
}

std::wstring ApplicationWindowTitle(const Win32Backend& backend) {
  return TextOf(Win32Probe::StateOf(backend).applicationWindow.get());
}

void PostButtonDown(const Win32Backend& backend, MouseButton button, Point client,
                    ShiftState shift) {
  UINT message = WM_LBUTTONDOWN;
  WPARAM keys = 0;
  switch (button) {
    case MouseButton::mbLeft:
      message = WM_LBUTTONDOWN;
      keys = MK_LBUTTON;
      break;
    case MouseButton::mbRight:
      message = WM_RBUTTONDOWN;
      keys = MK_RBUTTON;
      break;
    case MouseButton::mbMiddle:
      message = WM_MBUTTONDOWN;
      keys = MK_MBUTTON;
      break;
    case MouseButton::mbOther:
      message = WM_XBUTTONDOWN;
      keys = MAKEWPARAM(MK_XBUTTON1, XBUTTON1);
      break;
  }
  if ((shift & ssShift) != 0) keys |= MK_SHIFT;
  if ((shift & ssCtrl) != 0) keys |= MK_CONTROL;
  const auto x = static_cast<std::uint16_t>(client.X);
  const auto y = static_cast<std::uint16_t>(client.Y);
  Post(MainWindowOf(backend).Get(), message, keys, MAKELPARAM(x, y));
}

void PostCharacter(const Win32Backend& backend, wchar_t unit) {
  Post(MainWindowOf(backend).Get(), WM_CHAR, unit, 1);
}

void InvalidateClient(const Win32Backend& backend) {
  if (!InvalidateRect(MainWindowOf(backend).Get(), nullptr, FALSE)) {
    throw LastErrorOf("InvalidateRect");
  }
}

void PostCloseRequest(const Win32Backend& backend) {
  Post(MainWindowOf(backend).Get(), WM_CLOSE, 0, 0);
}

}  // namespace win32_test
}  // namespace platform
