#include "platform/win32/testing/error_box_closer.h"

#include "platform/win32/win32_api.h"

#include <algorithm>
#include <array>

#include "platform/win32/win32_error.h"
#include "platform/win32/win32_handles.h"

namespace platform::win32_test {

namespace {

// How often the watch looks for a box.
constexpr UINT WatchIntervalMs = 10;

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

// The shown error box of this thread: a dialog box, the class Windows makes
// message boxes of.
HWND FindErrorBox() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM result) -> BOOL {
        if (ClassOf(window) != L"#32770" || !IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

ShownErrorBox ReadErrorBox(HWND box) {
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

}  // namespace

struct ErrorBoxCloser::Watch {
  // Message-only and of a class Windows always has: it only carries the
  // timer, whose id is the watch itself, so the tick finds its way back.
  WindowHandle timerWindow;
  std::vector<ShownErrorBox> closed;
  // Told to close, but perhaps not gone before the next tick.
  HWND closing = nullptr;
  // How long a box stays open, from when it was first seen.
  ULONGLONG keepOpenMs = 0;
  HWND seen = nullptr;
  ULONGLONG seenAt = 0;

  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    // Nothing may unwind through Windows' frames; a box missed for want of
    // memory is looked for again at the next tick.
    try {
      reinterpret_cast<Watch*>(id)->CloseShownBox();
    } catch (...) {
    }
  }

  void CloseShownBox() {
    HWND box = FindErrorBox();
    if (box == nullptr || box == closing) return;
    if (box != seen) {
      seen = box;
      seenAt = GetTickCount64();
    }
    if (GetTickCount64() - seenAt < keepOpenMs) return;
    closed.push_back(ReadErrorBox(box));
    closing = box;
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
  }
};

ErrorBoxCloser::ErrorBoxCloser(int keepOpenMs) : watch_(std::make_unique<Watch>()) {
  watch_->keepOpenMs = static_cast<ULONGLONG>(std::max(keepOpenMs, 0));
  watch_->timerWindow.reset(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                            nullptr, GetModuleHandleW(nullptr), nullptr));
  if (!watch_->timerWindow) throw LastErrorOf("CreateWindowExW (the error-box watch)");
  if (SetTimer(watch_->timerWindow.get(), reinterpret_cast<UINT_PTR>(watch_.get()),
               WatchIntervalMs, &Watch::Tick) == 0) {
    throw LastErrorOf("SetTimer");
  }
}

// Destroying the window ends its timer.
ErrorBoxCloser::~ErrorBoxCloser() = default;

const std::vector<ShownErrorBox>& ErrorBoxCloser::ClosedErrorBoxes() const {
  return watch_->closed;
}

}  // namespace platform::win32_test
