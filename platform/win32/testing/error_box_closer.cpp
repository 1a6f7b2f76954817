#include "platform/win32/testing/error_box_closer.h"

#include "platform/win32/win32_api.h"

#include <algorithm>

#include "platform/win32/testing/message_box_reader.h"
#include "platform/win32/win32_error.h"
#include "platform/win32/win32_handles.h"

namespace platform::win32_test {

namespace {

// How often the watch looks for a box.
constexpr UINT WatchIntervalMs = 10;

// The shown error box of this thread.
HWND FindErrorBox() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM result) -> BOOL {
        if (!IsShownMessageBox(window)) return TRUE;
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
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
    closed.push_back(ReadMessageBox(box));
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
