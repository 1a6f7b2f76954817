#pragma once
// A message box read back from its controls: its title, its text, its icon
// and its buttons. Internal to the Win32 probes. The icon is told only in
// a box of this process: Wine gives each process its own handles of the
// system's icons, and another process's icon cannot be read.

#include "platform/win32/win32_api.h"

#include "platform/win32/testing/error_box_closer.h"

namespace platform::win32_test {

// The class Windows makes message boxes of: a dialog box.
bool IsShownMessageBox(HWND window);
ShownErrorBox ReadMessageBox(HWND box);

}  // namespace platform::win32_test
