#include "platform/win32/testing/window_finder.h"

#include "platform/win32/win32_api.h"

#include <array>

namespace platform::win32_test {

namespace {

HWND Find(const std::wstring& className) {
  HWND window = FindWindowW(className.c_str(), nullptr);
  return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

std::string Utf8Of(const wchar_t* text, int length) {
  if (length <= 0) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, narrow.data(), size, nullptr, nullptr);
  return narrow;
}

}  // namespace

bool UseDesktop(const std::wstring& name) {
  // Stays open until the process ends: the thread lives on it.
  HDESK desktop = OpenDesktopW(name.c_str(), 0, FALSE, GENERIC_ALL);
  return desktop != nullptr && SetThreadDesktop(desktop);
}

std::optional<SeenWindow> FindTopLevelWindow(const std::wstring& className) {
  HWND window = Find(className);
  if (window == nullptr) return std::nullopt;
  RECT outer;
  if (!GetWindowRect(window, &outer)) return std::nullopt;
  std::array<wchar_t, 1024> title{};
  const int length = GetWindowTextW(window, title.data(), static_cast<int>(title.size()));
  return SeenWindow{Rect{outer.left, outer.top, outer.right, outer.bottom},
                    Utf8Of(title.data(), length)};
}

bool AskToClose(const std::wstring& className) {
  HWND window = Find(className);
  return window != nullptr && PostMessageW(window, WM_CLOSE, 0, 0);
}

}  // namespace platform::win32_test
