#include "platform/win32/testing/message_box_reader.h"

#include <algorithm>
#include <array>
#include <string>

namespace platform::win32_test {

namespace {

std::wstring WindowText(HWND window) {
  std::array<wchar_t, 1024> text{};
  const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  return std::wstring(text.data(), static_cast<std::size_t>(std::max(length, 0)));
}

std::wstring ClassOf(HWND window) {
  std::array<wchar_t, 64> name{};
  const int length = GetClassNameW(window, name.data(), static_cast<int>(name.size()));
  return std::wstring(name.data(), static_cast<std::size_t>(std::max(length, 0)));
}

}  // namespace

bool IsShownMessageBox(HWND window) {
  return ClassOf(window) == L"#32770" && IsWindowVisible(window);
}

ShownErrorBox ReadMessageBox(HWND box) {
  ShownErrorBox shown;
  shown.Title = WindowText(box);
  shown.HasOkButton = GetDlgItem(box, IDOK) != nullptr && IsWindowVisible(GetDlgItem(box, IDOK));
  EnumChildWindows(
      box,
      [](HWND child, LPARAM result) -> BOOL {
        auto& shown = *reinterpret_cast<ShownErrorBox*>(result);
        if (!IsWindowVisible(child)) return TRUE;
        const std::wstring kind = ClassOf(child);
        if (_wcsicmp(kind.c_str(), L"Button") == 0) ++shown.VisibleButtons;
        if (_wcsicmp(kind.c_str(), L"Static") != 0) return TRUE;
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
          const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
          shown.StopIcon = icon != nullptr && icon == LoadIconW(nullptr, IDI_HAND);
        } else if (const std::wstring text = WindowText(child); !text.empty()) {
          shown.Text = text;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&shown));
  return shown;
}

}  // namespace platform::win32_test
