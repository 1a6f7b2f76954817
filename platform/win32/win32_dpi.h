#pragma once
// What Windows says about the density of its displays, and frames sized for
// it. The calls that give a monitor's or a window's own DPI came with later
// Windows than the program runs on, so each is looked up when first needed
// and, where it is missing, the system's DPI stands in. Internal to the
// Win32 backend.

#include "platform/win32/win32_api.h"

#include "platform/core/coordinate_spaces.h"
#include "platform/core/fitting_scale.h"

namespace platform {

// The DPI of the monitor that `point` (screen pixels) lies on, or of the
// nearest one.
UINT MonitorDpiAt(POINT point);
// The DPI the window is shown at.
UINT WindowDpi(HWND window);
// Grows `rect`, a client area, to the outer rectangle of a window of these
// styles at `dpi`; false when Windows refuses.
bool AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD extendedStyle, UINT dpi);
// What a frame of these styles at `dpi` adds to each side of a client
// area; nothing where Windows refuses to say.
FrameThickness FrameAtDpi(DWORD style, DWORD extendedStyle, UINT dpi);
// The work area (the monitor less the task bar and other docked bars) of
// the monitor `point` lies on, or of the nearest one.
ScreenRect WorkAreaAt(POINT point);
// The same for the monitor most of `rect` (screen pixels) lies on.
ScreenRect WorkAreaAt(const RECT& rect);
// The same for the monitor the window is on, most of it.
ScreenRect WorkAreaOf(HWND window);

}  // namespace platform
