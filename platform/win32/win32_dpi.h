#pragma once
// What Windows says about the density of its displays, and frames sized for
// it. The calls that give a monitor's or a window's own DPI came with later
// Windows than the program runs on, so each is looked up when first needed
// and, where it is missing, the system's DPI stands in. Internal to the
// Win32 backend.

#include "platform/win32/win32_api.h"

namespace platform {

// The DPI of the monitor that `point` (screen pixels) lies on, or of the
// nearest one.
UINT MonitorDpiAt(POINT point);
// The DPI the window is shown at.
UINT WindowDpi(HWND window);
// Grows `rect`, a client area, to the outer rectangle of a window of these
// styles at `dpi`; false when Windows refuses.
bool AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD extendedStyle, UINT dpi);

}  // namespace platform
