#include "platform/win32/win32_dpi.h"

namespace platform {

namespace {

using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiCall = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
// shcore's GetDpiForMonitor; 0 asks for the effective DPI, the one the user
// chose for that monitor.
using GetDpiForMonitorCall = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int EffectiveDpi = 0;

// A function of a system DLL, nullptr where this Windows has none. The DLL
// stays loaded until the process ends.
template <typename Call>
Call Lookup(const wchar_t* dll, const char* name) {
  HMODULE module = GetModuleHandleW(dll);
  if (module == nullptr) module = LoadLibraryW(dll);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

UINT SystemDpi() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return USER_DEFAULT_SCREEN_DPI;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

ScreenRect WorkAreaOfMonitor(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (monitor == nullptr || !GetMonitorInfoW(monitor, &info)) {
    return ScreenRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  return ScreenRect{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}

}  // namespace

UINT MonitorDpiAt(POINT point) {
  static const auto getDpiForMonitor =
      Lookup<GetDpiForMonitorCall>(L"shcore.dll", "GetDpiForMonitor");
  if (getDpiForMonitor != nullptr) {
    UINT dpiX = 0;
    UINT dpiY = 0;
    HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    if (monitor != nullptr && SUCCEEDED(getDpiForMonitor(monitor, EffectiveDpi, &dpiX, &dpiY)) &&
        dpiX > 0) {
      return dpiX;
    }
  }
  return SystemDpi();
}

UINT WindowDpi(HWND window) {
  static const auto getDpiForWindow =
      Lookup<GetDpiForWindowCall>(L"user32.dll", "GetDpiForWindow");
  if (getDpiForWindow != nullptr) {
    if (const UINT dpi = getDpiForWindow(window); dpi > 0) return dpi;
  }
  return SystemDpi();
}

bool AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD extendedStyle, UINT dpi) {
  static const auto adjustForDpi =
      Lookup<AdjustWindowRectExForDpiCall>(L"user32.dll", "AdjustWindowRectExForDpi");
  // Without it, Windows sizes frames for the system's DPI, as this does.
  if (adjustForDpi != nullptr) return adjustForDpi(&rect, style, FALSE, extendedStyle, dpi) != 0;
  return AdjustWindowRectEx(&rect, style, FALSE, extendedStyle) != 0;
}

FrameThickness FrameAtDpi(DWORD style, DWORD extendedStyle, UINT dpi) {
  RECT outer{0, 0, 0, 0};
  if (!AdjustWindowRectForDpi(outer, style, extendedStyle, dpi)) return FrameThickness{};
  return FrameThickness{-outer.left, -outer.top, outer.right, outer.bottom};
}

ScreenRect WorkAreaAt(POINT point) {
  return WorkAreaOfMonitor(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST));
}

ScreenRect WorkAreaAt(const RECT& rect) {
  return WorkAreaOfMonitor(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST));
}

ScreenRect WorkAreaOf(HWND window) {
  return WorkAreaOfMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

}  // namespace platform
