#pragma once
// What the Win32 backend shares with its main window: the window classes,
// the application's hidden window, the queue of events the window
// procedures fill, and the timers. A window keeps it alive, so the classes
// stay registered until the last window of them is gone. Internal to the
// Win32 backend.

#include "platform/win32/win32_api.h"

#include <set>

#include "platform/core/event_queue.h"
#include "platform/win32/win32_handles.h"

namespace platform {

class Win32Window;

struct Win32State {
  // Raises PlatformError when a class or the application's window cannot be
  // made.
  Win32State();
  ~Win32State();
  Win32State(const Win32State&) = delete;
  Win32State& operator=(const Win32State&) = delete;

  HINSTANCE instance;
  WindowClass applicationClass;
  WindowClass formClass;
  // Message-only: never shown. Owns the timers and holds the application
  // title.
  WindowHandle applicationWindow;

  EventQueue events;
  std::set<int> runningTimers;
  int nextTimerId = 1;
  // Set and cleared by the main window itself.
  Win32Window* mainWindow = nullptr;

 private:
  static LRESULT CALLBACK ApplicationProcedure(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam);
  void OnTimer(UINT_PTR id);
};

}  // namespace platform
