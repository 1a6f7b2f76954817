#include "platform/win32/win32_state.h"

#include "platform/win32/win32_error.h"
#include "platform/win32/win32_window.h"

namespace platform {

namespace {

HICON ProgramIcon(HINSTANCE instance, int widthMetric, int heightMetric) {
  auto* icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(ProgramIconResource),
                                             IMAGE_ICON, GetSystemMetrics(widthMetric),
                                             GetSystemMetrics(heightMetric), LR_SHARED));
  return icon != nullptr ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

// The classes are the process's: registered by the first backend, shared by
// every backend made after it or beside it, and removed by Windows when the
// program ends. Each carries the program's icon, at the sizes of the title
// bar and the task bar (hIconSm) and of Alt+Tab (hIcon).
void RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure) {
  WNDCLASSEXW description{};
  description.cbSize = sizeof description;
  if (GetClassInfoExW(instance, name, &description)) return;
  description.lpfnWndProc = procedure;
  description.hInstance = instance;
  description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  description.hIcon = ProgramIcon(instance, SM_CXICON, SM_CYICON);
  description.hIconSm = ProgramIcon(instance, SM_CXSMICON, SM_CYSMICON);
  description.lpszClassName = name;
  if (RegisterClassExW(&description) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw LastErrorOf("RegisterClassExW");
  }
}

}  // namespace

Win32State::Win32State() : instance(GetModuleHandleW(nullptr)) {
  RegisterWindowClass(instance, ApplicationClassName, ApplicationProcedure);
  RegisterWindowClass(instance, FormClassName, FormProcedure);
  applicationWindow.reset(CreateWindowExW(0, ApplicationClassName, L"", 0, 0, 0, 0, 0,
                                          HWND_MESSAGE, nullptr, instance, nullptr));
  if (!applicationWindow) throw LastErrorOf("CreateWindowExW (the application's window)");
  SetWindowLongPtrW(applicationWindow.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32State::~Win32State() = default;

void Win32State::Queue(const Event& event) {
  events.Push(event);
  if (ownLoops == 0 || !handleInOwnLoops || handling_) return;
  // One handler at a time: what the handler itself causes (a repaint, the
  // error box's own loop ticking) waits for it to return.
  struct Handling {
    bool& flag;
    explicit Handling(bool& f) : flag(f) { flag = true; }
    ~Handling() { flag = false; }
  } handling(handling_);
  handleInOwnLoops();
}

std::optional<Event> Win32State::TakeQueued() {
  if (closeHandedOut_) return Event{.What = Event::Kind::Close};
  std::optional<Event> event = events.Take();
  if (event && event->What == Event::Kind::Close) closeHandedOut_ = true;
  return event;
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
  if (runningTimers.contains(timer)) Queue(Event{.What = Event::Kind::Timer, .TimerId = timer});
}

}  // namespace platform
