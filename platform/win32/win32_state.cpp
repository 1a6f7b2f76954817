#include "platform/win32/win32_state.h"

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
  // A tick of a timer stopped since Windows made it is stale.
  const int timer = static_cast<int>(id);
  if (runningTimers.contains(timer)) events.Push(Event{.What = Event::Kind::Timer, .TimerId = timer});
}

}  // namespace platform
