#pragma once
// Another program's window read from outside, as a test watching the real
// kibra.exe sees it: found by its class name, its place and title read, and
// asked to close. Nothing here names a Windows type.

#include <optional>
#include <string>

#include "platform/core/geometry.h"

namespace platform::win32_test {

struct SeenWindow {
  Rect Outer;  // GetWindowRect: frame and title bar included
  std::string TitleUtf8;
};

// Moves the calling thread to the desktop `name` (as `explorer /desktop=name`
// makes it), where the windows looked for live; false when there is none.
bool UseDesktop(const std::wstring& name);
// The first visible top-level window of the class, if one shows.
std::optional<SeenWindow> FindTopLevelWindow(const std::wstring& className);
// Asks the window of the class to close, as its close box does; false when
// none shows.
bool AskToClose(const std::wstring& className);
// Clicks the first visible, enabled button that reads `text` (its "&"
// marks left out) in a visible top-level window, as a user would: the
// dialog it is in is told that it was clicked. False when none shows.
bool ClickButton(const std::wstring& text);

}  // namespace platform::win32_test
