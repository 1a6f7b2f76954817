#include "platform/win32/testing/win32_probes.h"

#include "platform/win32/win32_api.h"

#include <array>

#include "platform/win32/win32_error.h"
#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_pixels.h"
#include "platform/win32/win32_state.h"
#include "platform/win32/win32_window.h"

namespace platform {

// The backend and its window let this one reader into what they hold.
struct Win32Probe {
  static const Win32State& StateOf(const Win32Backend& backend) { return *backend.state_; }

  static std::vector<std::uint8_t> PictureOf(const Win32Window& window) {
    // GDI may still be writing the picture for an earlier call.
    GdiFlush();
    const DibPixels& picture = *window.picture_;
    const std::size_t size = static_cast<std::size_t>(picture.Width()) *
                             static_cast<std::size_t>(picture.Height()) * 4;
    return std::vector<std::uint8_t>(picture.Bits(), picture.Bits() + size);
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

Rect OuterRectOnScreen(const Win32Backend& backend) {
  RECT outer;
  if (!GetWindowRect(MainWindowOf(backend).Get(), &outer)) throw LastErrorOf("GetWindowRect");
  return Rect{outer.left, outer.top, outer.right, outer.bottom};
}

Scale MainWindowScale(const Win32Backend& backend) { return MainWindowOf(backend).GetScale(); }

Rect MainWindowWorkArea(const Win32Backend& backend) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  HMONITOR monitor = MonitorFromWindow(MainWindowOf(backend).Get(), MONITOR_DEFAULTTONEAREST);
  if (monitor == nullptr || !GetMonitorInfoW(monitor, &info)) throw LastErrorOf("GetMonitorInfoW");
  return Rect{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}

std::vector<std::uint8_t> CaptureClientAsShown(const Win32Backend& backend) {
  HWND window = MainWindowOf(backend).Get();
  RECT client;
  if (!GetClientRect(window, &client)) throw LastErrorOf("GetClientRect");
  const std::int32_t width = client.right - client.left;
  const std::int32_t height = client.bottom - client.top;
  std::uint8_t* bits = nullptr;
  const BitmapObject copy = MakeTopDownDib(width, height, bits);
  if (!copy) throw LastErrorOf("CreateDIBSection");
  const MemoryDc dc(CreateCompatibleDC(nullptr));
  if (!dc) throw LastErrorOf("CreateCompatibleDC");
  const Selection selected(dc.get(), copy.get());
  const WindowDc shown(window);
  if (shown.Get() == nullptr) throw LastErrorOf("GetDC");
  if (!BitBlt(dc.get(), 0, 0, width, height, shown.Get(), 0, 0, SRCCOPY)) {
    throw LastErrorOf("BitBlt");
  }
  GdiFlush();
  std::vector<std::uint8_t> pixels(bits, bits + std::size_t{4} * width * height);
  for (std::size_t at = 3; at < pixels.size(); at += 4) pixels[at] = 0;
  return pixels;
}

DpiReport ReportDpi(const Win32Backend& backend) {
  HWND window = MainWindowOf(backend).Get();
  HMODULE user = GetModuleHandleW(L"user32.dll");
  HMODULE shcore = LoadLibraryW(L"shcore.dll");
  const auto lookup = [](HMODULE module, const char* name) {
    return module != nullptr ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
  };
  DpiReport report;
  if (void* call = lookup(user, "GetDpiForWindow")) {
    report.Window = static_cast<int>(reinterpret_cast<UINT(WINAPI*)(HWND)>(call)(window));
  }
  if (void* call = lookup(shcore, "GetDpiForMonitor")) {
    UINT x = 0;
    UINT y = 0;
    reinterpret_cast<HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*)>(call)(
        MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), 0, &x, &y);
    report.Monitor = static_cast<int>(x);
  }
  const WindowDc screen(nullptr);
  report.System = GetDeviceCaps(screen.Get(), LOGPIXELSX);
  void* context = lookup(user, "GetThreadDpiAwarenessContext");
  void* awareness = lookup(user, "GetAwarenessFromDpiAwarenessContext");
  if (context != nullptr && awareness != nullptr) {
    report.Awareness = reinterpret_cast<int(WINAPI*)(HANDLE)>(awareness)(
        reinterpret_cast<HANDLE(WINAPI*)()>(context)());
  }
  return report;
}

std::wstring MainWindowClassName(const Win32Backend& backend) {
  std::array<wchar_t, 256> name{};
  const int length =
      GetClassNameW(MainWindowOf(backend).Get(), name.data(), static_cast<int>(name.size()));
  if (length == 0) throw LastErrorOf("GetClassNameW");
  return std::wstring(name.data(), static_cast<std::size_t>(length));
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

void PostCharacter(const Win32Backend& backend, wchar_t unit, bool repeated) {
  constexpr LPARAM repeatCountOne = 1;
  constexpr LPARAM keyWasDown = LPARAM{1} << 30;
  Post(MainWindowOf(backend).Get(), WM_CHAR, unit,
       repeated ? repeatCountOne | keyWasDown : repeatCountOne);
}

void InvalidateClient(const Win32Backend& backend) {
  if (!InvalidateRect(MainWindowOf(backend).Get(), nullptr, FALSE)) {
    throw LastErrorOf("InvalidateRect");
  }
}

void SendDpiChanged(const Win32Backend& backend, int dpi, Rect suggested) {
  RECT place{suggested.Left, suggested.Top, suggested.Right, suggested.Bottom};
  const auto dpiWord = static_cast<WORD>(dpi);
  SendMessageW(MainWindowOf(backend).Get(), WM_DPICHANGED, MAKEWPARAM(dpiWord, dpiWord),
               reinterpret_cast<LPARAM>(&place));
}

void PostCloseRequest(const Win32Backend& backend) {
  Post(MainWindowOf(backend).Get(), WM_CLOSE, 0, 0);
}

void PlacePointer(Point screen) {
  if (!SetCursorPos(screen.X, screen.Y)) throw LastErrorOf("SetCursorPos");
}

void PostStartOwnLoop(const Win32Backend& backend, OwnLoop loop, int giveUpAfterMs) {
  HWND window = MainWindowOf(backend).Get();
  // SC_MOVE with HTCAPTION moves as a drag of the title bar does; SC_KEYMENU
  // with a space opens the window menu as Alt+Space does.
  if (loop == OwnLoop::Move) {
    Post(window, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
  } else {
    Post(window, WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE);
  }
  // A thread timer's procedure runs wherever its message is dispatched,
  // inside Windows' own loops too.
  const TIMERPROC giveUp = [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    for (int press = 0; press < 2; ++press) {
      PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 1);
    }
  };
  if (SetTimer(nullptr, 0, static_cast<UINT>(giveUpAfterMs), giveUp) == 0) {
    throw LastErrorOf("SetTimer");
  }
}

void PostEndOwnLoop(const Win32Backend& backend) {
  for (int press = 0; press < 2; ++press) {
    Post(MainWindowOf(backend).Get(), WM_KEYDOWN, VK_ESCAPE, 1);
  }
}

bool InWindowsOwnLoop(const Win32Backend& backend) {
  return Win32Probe::StateOf(backend).ownLoops > 0;
}

}  // namespace win32_test
}  // namespace platform
