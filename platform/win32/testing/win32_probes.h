#pragma once
// What a test of the Win32 backend reads back from its windows and does to
// them as a user would. Nothing here names a Windows type, so tests include
// it without <windows.h>.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/scale.h"
#include "platform/win32/win32_backend.h"

namespace platform::win32_test {

// What the main window shows and repaints itself from: its picture as B,
// G, R, X bytes (X = 0), rows of 4 * client width, in device pixels. This and every other
// probe of the main window raise PlatformError(ErrorNotReady) while the
// backend has none.
std::vector<std::uint8_t> CaptureClient(const Win32Backend& backend);
// The main window's client area as Windows shows it: read back from the
// window's own device context (BitBlt), B, G, R, X bytes, rows of 4 *
// its width in device pixels.
std::vector<std::uint8_t> CaptureClientAsShown(const Win32Backend& backend);
// The main window's title as Windows holds it (GetWindowTextW).
std::wstring ShownTitle(const Win32Backend& backend);
// The client area on the screen.
Rect ClientRectOnScreen(const Win32Backend& backend);
// The main window's outer rectangle on the screen (GetWindowRect), in
// screen pixels.
Rect OuterRectOnScreen(const Win32Backend& backend);
// The scale the main window is shown at.
Scale MainWindowScale(const Win32Backend& backend);
// The work area of the monitor the main window is on (GetMonitorInfoW), in
// screen pixels.
Rect MainWindowWorkArea(const Win32Backend& backend);
// What Windows tells of the density of the main window's display, each way
// of asking it; 0 where this Windows has no such call.
struct DpiReport {
  int Window = 0;     // GetDpiForWindow
  int Monitor = 0;    // GetDpiForMonitor (effective) of the window's monitor
  int System = 0;     // GetDeviceCaps(LOGPIXELSX) of the screen
  int Awareness = -1; // the thread's DPI awareness: 0 none, 1 the system's, 2 per monitor
};
DpiReport ReportDpi(const Win32Backend& backend);
// The name of the main window's class (GetClassNameW).
std::wstring MainWindowClassName(const Win32Backend& backend);
// The application's title as its hidden window holds it.
std::wstring ApplicationWindowTitle(const Win32Backend& backend);

// What a user does: each posts to the main window the message that Windows
// posts for the user's action, and it arrives through WaitEvent and
// PollEvent like any other. The shift state carries ssShift and ssCtrl;
// ssAlt cannot be posted, as the window reads it from the keyboard.
void PostButtonDown(const Win32Backend& backend, MouseButton button, Point client,
                    ShiftState shift);
// A character typed; `repeated` sets the auto-repeat bit (bit 30 of lParam)
// that Windows sets while a key is held down.
void PostCharacter(const Win32Backend& backend, wchar_t unit, bool repeated = false);
void InvalidateClient(const Win32Backend& backend);
// What Windows sends when the window comes onto a monitor of another DPI:
// WM_DPICHANGED with `dpi` and the outer rectangle it suggests, in screen
// pixels; returns once the window has handled it.
void SendDpiChanged(const Win32Backend& backend, int dpi, Rect suggested);
void PostCloseRequest(const Win32Backend& backend);
// Puts the pointer at `screen` (SetCursorPos).
void PlacePointer(Point screen);

// The loops Windows runs on a window by itself.
enum class OwnLoop {
  Move,        // moving the window, as a press on the title bar starts it
  WindowMenu,  // the window menu, as Alt+Space opens it
};
// Starts Windows' own loop on the main window when the program's loop next
// dispatches; the loop ends with PostEndOwnLoop, or by itself after
// `giveUpAfterMs` in case nothing of the program runs inside it to end it.
void PostStartOwnLoop(const Win32Backend& backend, OwnLoop loop, int giveUpAfterMs);
// Ends the loop as the Escape key does (twice: the window menu closes, then
// the menu mode ends).
void PostEndOwnLoop(const Win32Backend& backend);
// Whether a loop of Windows' own runs on the main window, as the backend
// has seen it begin and not yet end.
bool InWindowsOwnLoop(const Win32Backend& backend);

}  // namespace platform::win32_test
