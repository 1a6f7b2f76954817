#pragma once
// A desktop for tests of the Win32 backend that no one sees.

namespace platform::win32_test {

// Moves the process onto a window station and desktop of its own, which no
// one sees and which takes no input: windows made there are real to Windows
// (messages, timers, painting) but need no display, under Wine neither.
// Call it before the process makes any window. Raises PlatformError when
// Windows refuses.
void MoveToInvisibleDesktop();

}  // namespace platform::win32_test
