#include "platform/win32/win32_backend.h"

#include "platform/win32/win32_api.h"

#include <utility>

#include "platform/core/error.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_error.h"
#include "platform/win32/win32_pixels.h"
#include "platform/win32/win32_state.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_window.h"

namespace platform {

Win32Backend::Win32Backend(ScaleRequest requested)
    : state_(std::make_shared<Win32State>()), requestedScale_(requested) {}

Win32Backend::~Win32Backend() {
  for (const int id : state_->runningTimers) KillTimer(state_->applicationWindow.get(), id);
}

void Win32Backend::SetApplicationTitle(std::string_view title) {
  if (!SetWindowTextW(state_->applicationWindow.get(), Cp932ToWide(title).c_str())) {
    throw LastErrorOf("SetWindowTextW");
  }
}

std::unique_ptr<NativeWindow> Win32Backend::CreateMainWindow(const WindowDescription& description) {
  return std::make_unique<Win32Window>(state_, description, requestedScale_);
}

int Win32Backend::StartTimer(int intervalMs) {
  const int id = state_->nextTimerId++;
  if (SetTimer(state_->applicationWindow.get(), static_cast<UINT_PTR>(id),
               static_cast<UINT>(intervalMs > 0 ? intervalMs : 1), nullptr) == 0) {
    throw LastErrorOf("SetTimer");
  }
  state_->runningTimers.insert(id);
  return id;
}

void Win32Backend::StopTimer(int id) {
  if (state_->runningTimers.erase(id) == 0) return;
  KillTimer(state_->applicationWindow.get(), static_cast<UINT_PTR>(id));
  state_->events.StopTimer(id);
}

void Win32Backend::SetHandlerInOwnLoops(std::function<void()> handler) {
  state_->handleInOwnLoops = std::move(handler);
}

Event Win32Backend::WaitEvent() {
  while (true) {
    if (std::optional<Event> event = state_->TakeQueued()) return *event;
    MSG message;
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == -1) throw LastErrorOf("GetMessageW");
    if (got == 0) return Event{.What = Event::Kind::Close};  // WM_QUIT
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

std::optional<Event> Win32Backend::PollEvent() {
  while (true) {
    if (std::optional<Event> event = state_->TakeQueued()) return event;
    // Inside a loop of Windows' own, that loop takes the messages.
    if (state_->ownLoops > 0) return std::nullopt;
    MSG message;
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return std::nullopt;
    if (message.message == WM_QUIT) return Event{.What = Event::Kind::Close};
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

Point Win32Backend::CursorPos() {
  POINT position;
  if (!::GetCursorPos(&position)) throw LastError();
  // Read at the main window's scale; with none, at the scale of the
  // monitor the pointer is on.
  const Scale scale = state_->mainWindow != nullptr ? state_->mainWindow->GetScale()
                                                    : ScaleForDpi(MonitorDpiAt(position));
  return ToLogical(ScreenPoint{position.x, position.y}, scale);
}

SystemTime Win32Backend::Now() {
  SYSTEMTIME now;
  ::GetSystemTime(&now);
  return SystemTime{now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

Colour Win32Backend::SysColor(int index) {
  // GetSysColor's COLORREF keeps red in the low byte, as a colour value does.
  return static_cast<Colour>(::GetSysColor(index) & 0x00FFFFFF);
}

std::unique_ptr<PixelStorage> Win32Backend::LendPixels(std::int32_t width, std::int32_t height) {
  return DibPixels::Make(width, height, &state_->lender);
}

void Win32Backend::ShowErrorBox(std::string_view title, std::string_view text) {
  HWND owner = state_->mainWindow != nullptr ? state_->mainWindow->Get() : nullptr;
  // The box runs its own message loop until it is closed; meanwhile ticks
  // and repaints wait in the queue, one of each at most.
  const int answer = MessageBoxW(owner, Cp932ToWide(text).c_str(), Cp932ToWide(title).c_str(),
                                 MB_ICONSTOP | MB_OK);
  if (answer == 0) throw LastErrorOf("MessageBoxW");
}

}  // namespace platform
