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

// A button's text as it reads, without the "&" that marks its access key.
std::wstring ReadText(HWND window) {
  std::array<wchar_t, 256> text{};
  const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  std::wstring read;
  for (int at = 0; at < length; ++at) {
    if (text[static_cast<std::size_t>(at)] != L'&') read += text[static_cast<std::size_t>(at)];
  }
  return read;
}

bool IsButton(HWND window) {
  std::array<wchar_t, 16> name{};
  const int length = GetClassNameW(window, name.data(), static_cast<int>(name.size()));
  return length > 0 && _wcsicmp(name.data(), L"Button") == 0;
}

struct ButtonSearch {
  const std::wstring* text;
  HWND found;
};

BOOL CALLBACK LookAtChild(HWND child, LPARAM data) {
  auto& search = *reinterpret_cast<ButtonSearch*>(data);
  if (!IsButton(child) || !IsWindowVisible(child) || !IsWindowEnabled(child) ||
      ReadText(child) != *search.text) {
    return TRUE;
  }
  search.found = child;
  return FALSE;
}

BOOL CALLBACK LookAtTopLevel(HWND window, LPARAM data) {
  if (!IsWindowVisible(window)) return TRUE;
  EnumChildWindows(window, &LookAtChild, data);
  return reinterpret_cast<ButtonSearch*>(data)->found == nullptr;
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

bool ClickButton(const std::wstring& text) {
  ButtonSearch search{&text, nullptr};
  EnumWindows(&LookAtTopLevel, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) return false;
  const int id = GetDlgCtrlID(search.found);
  return PostMessageW(GetParent(search.found), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                      reinterpret_cast<LPARAM>(search.found)) != 0;
}

}  // namespace platform::win32_test
