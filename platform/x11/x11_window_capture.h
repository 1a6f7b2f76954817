#pragma once
// Reads what a window of an X display shows, as 8-bit red, green and blue,
// for a screenshot: the window is found by its class (WM_CLASS), as window
// managers and task bars group windows. Part of platform_x11_capture, a
// library of its own beside the backend, which the program does not link;
// nothing of X shows in this header.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Rows top first, 3 * width bytes each, red first.
struct CapturedImage {
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Rgb;
};

// Connects to `display` (empty: the one DISPLAY names), finds the viewable
// window whose WM_CLASS has `windowClass` as its instance or class name
// (the largest of them where there are several, on any screen, at any depth
// below the root, so inside a window manager's frame too), and reads its
// client area; with `withFrame`, what the screen shows under its top-most
// ancestor below the root instead (a window manager's frame with its title
// bar, or the window and its border without one), within the screen.
// Raises std::runtime_error saying what failed: no display, no such window,
// or a visual whose pixels are not red, green and blue.
CapturedImage CaptureWindowOfClass(const std::string& display, const std::string& windowClass,
                                   bool withFrame = false);

}  // namespace platform
