#pragma once
// The backend that shows a real window on Windows, written directly on USER
// and GDI. Nothing here names a Windows type, so the program constructs it
// without seeing <windows.h> (platform/core/native_backend.h picks it on
// Windows).
//
// How it meets the seam:
// - The main window is shown at a whole-number scale S: the scale asked
//   for (the one the backend was made with), else the whole number nearest
//   the DPI of its monitor / 96 (ScaleForDpi). Its outer top-left is S
//   times the description's Left and Top and its client area exactly S
//   times its ClientWidth x ClientHeight (AdjustWindowRectExForDpi);
//   everything it reports and receives is logical, S device pixels to one.
//   The program declares itself aware of each monitor's DPI (its manifest),
//   so Windows stretches nothing; moved to a monitor of another DPI
//   (WM_DPICHANGED), the window takes that monitor's scale, unless one was
//   asked for, and the place Windows suggests. bsDialog is a fixed dialog
//   frame with a title bar and a close box (WS_CAPTION | WS_SYSMENU,
//   WS_EX_DLGMODALFRAME). No style can be resized.
// - Titles are the program's code-page-932 bytes converted with Windows' own
//   code page 932 and set as UTF-16 (SetWindowTextW), so the Japanese text
//   reads right on a system of any ANSI code page.
// - The client area's picture is a 32-bit top-down DIB section of its
//   device pixels, filled with the background colour at first. A copy to
//   the client converts the source pixels into it, each an S x S block
//   (EnlargeIntoBgrx) above scale 1, and BitBlts the part it changed to the
//   window (SRCCOPY); WM_PAINT BitBlts the invalid part from it between
//   BeginPaint and EndPaint and then queues a Paint event. The pixels of a
//   32-bit bitmap live in a DIB section the backend lends (LendPixels), so
//   at scale 1 a copy from one is a BitBlt into the picture, with no
//   conversion.
// - Timers are SetTimer timers of a hidden message-only window, the
//   application's own, which also carries the application title. Windows
//   makes a WM_TIMER only when nothing else waits and never more than one
//   per timer, and the event queue keeps at most one tick of a timer.
// - Button presses of every button (left, right, middle, X), characters
//   (WM_CHAR, turned into code-page-932 bytes; one '?' for a character that
//   code page lacks) and the close box become events; the window procedure
//   queues them, and WaitEvent and PollEvent hand them out after
//   GetMessage or PeekMessage and DispatchMessage.
// - Windows runs loops of its own inside DispatchMessage while the user
//   moves the window or opens its window menu, and the program's loop waits
//   until they end. Meanwhile every event queued goes at once to the
//   handler given to SetHandlerInOwnLoops (the application object's
//   ProcessMessages), one at a time, never while it runs already; inside
//   such a loop PollEvent hands out only what is queued and leaves the
//   messages to Windows. An error box's loop is not one of them: while it
//   is open, ticks and repaints wait in the queue, one of each at most.
// - The pointer is GetCursorPos, divided by the main window's scale
//   (rounded down); its failure is PlatformError with the code of
//   GetLastError and Windows' text for it. Error boxes are MessageBoxW
//   with a stop icon and an OK button, owned by the main window.
//
// Everything runs on the thread that made the backend.

#include <functional>
#include <memory>

#include "platform/core/backend.h"

namespace platform {

struct Win32State;

class Win32Backend final : public Backend {
 public:
  // Registers the window classes and makes the application's window; raises
  // PlatformError when Windows refuses.
  // Its window takes `requested` where the user asked for a scale.
  explicit Win32Backend(ScaleRequest requested = std::nullopt);
  ~Win32Backend() override;
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

  // Runs inside Windows' own loops on the main window whenever an event has
  // been queued; it should take the events through PollEvent.
  void SetHandlerInOwnLoops(std::function<void()> handler);

  void SetApplicationTitle(std::string_view title) override;
  // Raises PlatformError(ErrorNotSupported) when Windows cannot make the window
  // (under Wine: when there is no display).
  std::unique_ptr<NativeWindow> CreateMainWindow(const WindowDescription& description) override;
  int StartTimer(int intervalMs) override;
  void StopTimer(int id) override;
  Event WaitEvent() override;
  std::optional<Event> PollEvent() override;
  Point CursorPos() override;
  SystemTime Now() override;
  Colour SysColor(int index) override;
  void ShowErrorBox(std::string_view title, std::string_view text) override;
  // A DIB section; nullptr when Windows has no room for one.
  std::unique_ptr<PixelStorage> LendPixels(std::int32_t width, std::int32_t height) override;

 private:
  // The tests' probes (platform/win32/testing) read the windows through it.
  friend struct Win32Probe;
  std::shared_ptr<Win32State> state_;
  ScaleRequest requestedScale_;
};

}  // namespace platform
