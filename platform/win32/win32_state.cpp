#include "platform/win32/win32_state.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/win32/win32_error.h"
#include "platform/win32/win32_window.h"

namespace platform {

namespace {

// Unique while the state lives, so that several backends, one after another
// or side by side, never meet an already registered class.
std::wstring ClassName(const wchar_t* role, const void* owner) {
  return std::wstring(L"kibra.") + role + L"." +
         std::to_wstring(reinterpret_cast<std::uintptr_t>(owner));
}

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

WindowClass::WindowClass(HINSTANCE instance, std::wstring name, WNDPROC procedure)
    : instance_(instance), name_(std::move(name)) {
  WNDCLASSEXW description{};
  description.cbSize = sizeof description;
  description.lpfnWndProc = procedure;
  description.hInstance = instance_;
  description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  description.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  description.lpszClassName = name_.c_str();
  if (RegisterClassExW(&description) == 0) throw LastErrorOf("RegisterClassExW");
}

WindowClass::~WindowClass() { UnregisterClassW(name_.c_str(), instance_); }

Win32State::Win32State()
    : instance(GetModuleHandleW(nullptr)),
      applicationClass(instance, ClassName(L"Application", this), ApplicationProcedure),
      formClass(instance, ClassName(L"Form", this), FormProcedure) {
  applicationWindow.reset(CreateWindowExW(0, applicationClass.Name(), L"", 0, 0, 0, 0, 0,
                                          HWND_MESSAGE, nullptr, instance, nullptr));
  if (!applicationWindow) throw LastErrorOf("CreateWindowExW (the application's window)");
  SetWindowLongPtrW(applicationWindow.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32State::~Win32State() {
  // The window goes before its class is unregistered.
  applicationWindow.reset();
}

LRESULT CALLBACK Win32State::ApplicationProcedure(HWND window, UINT message, WPARAM wParam,
                                                  LPARAM lParam) {
  auto* state = reinterpret_cast<Win32State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (state != nullptr && message == WM_TIMER) {
    // Nothing may unwind through Windows' frames; a tick lost to a failed
    // allocation comes again with the next one.
    try {
      state->OnTimer(wParam);
    } catch (...) {
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void Win32State::OnTimer(UINT_PTR id) {
  if (id == ErrorBoxWatchTimer) {
    HWND box = FindErrorBox();
    if (box == nullptr) return;
    KillTimer(applicationWindow.get(), ErrorBoxWatchTimer);
    closedErrorBoxes.push_back(ReadErrorBox(box));
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    return;
  }
  // A tick of a timer stopped since Windows made it is stale.
  const int timer = static_cast<int>(id);
  if (runningTimers.contains(timer)) events.Push(Event{.What = Event::Kind::Timer, .TimerId = timer});
}

}  // namespace platform
