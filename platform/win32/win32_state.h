#pragma once
// What the Win32 backend shares with its main window: the window classes,
// the application's hidden window, the queue of events the window
// procedures fill, the timers, and what runs the program's handlers while
// Windows runs a loop of its own. A window keeps it alive. Internal to the
// Win32 backend.

#include "platform/win32/win32_api.h"

#include <functional>
#include <optional>
#include <set>

#include "platform/core/loop_queue.h"
#include "platform/win32/win32_handles.h"

namespace platform {

class Win32Window;

// The names of the window classes, the same in every run, so that a tool
// can find the program's window by its class.
inline constexpr wchar_t ApplicationClassName[] = L"kibra.Application";
inline constexpr wchar_t FormClassName[] = L"kibra.Form";
// The program's icon in its resources; a program without it (a test) shows
// Windows' standard one.
inline constexpr int ProgramIconResource = 1;

struct Win32State {
  // Raises PlatformError when a class or the application's window cannot be
  // made.
  Win32State();
  ~Win32State();
  Win32State(const Win32State&) = delete;
  Win32State& operator=(const Win32State&) = delete;

  // Queues an event from a window procedure. Inside a loop of Windows' own
  // on the main window, nothing returns to the program's loop until the
  // loop ends, so the handler given to the backend takes the event at once,
  // unless it is running already.
  void Queue(const Event& event);
  // The next queued event. Once the window's Close has been handed out,
  // every call hands out Close again: nothing follows the end.
  std::optional<Event> TakeQueued();

  HINSTANCE instance;
  // Message-only: never shown. Owns the timers and holds the application
  // title.
  WindowHandle applicationWindow;

  LoopQueue events;
  // Lends the bitmaps' DIB sections, which the main window BitBlts from.
  PixelLender lender;
  std::set<int> runningTimers;
  int nextTimerId = 1;
  // Set and cleared by the main window itself.
  Win32Window* mainWindow = nullptr;
  // How many loops of Windows' own run on the main window: moving or sizing
  // it (WM_ENTERSIZEMOVE to WM_EXITSIZEMOVE), its menus (WM_ENTERMENULOOP to
  // WM_EXITMENULOOP).
  int ownLoops = 0;
  std::function<void()> handleInOwnLoops;

 private:
  static LRESULT CALLBACK ApplicationProcedure(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam);
  void OnTimer(UINT_PTR id);

  bool handling_ = false;
  bool closeHandedOut_ = false;
};

}  // namespace platform
