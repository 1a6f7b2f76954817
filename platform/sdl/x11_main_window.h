#pragma once
// What the window manager learns about the main window beyond what SDL
// tells it: which functions and decorations its border style allows
// (_MOTIF_WM_HINTS), the program's icon (_NET_WM_ICON) and the name shown
// for it in a task bar (its icon name). SDL sets the Motif hints for
// decorations only and one icon size at most, and has no icon name. Does
// nothing where the window is not on X11. Internal to the SDL backend.

#include <SDL.h>

#include <string_view>

#include "platform/core/backend.h"

namespace platform {

// Best before the window is mapped: not every window manager rereads the
// hints of a window it already manages.
void DescribeToWindowManager(SDL_Window* window, BorderStyle border);

// _NET_WM_ICON_NAME (UTF-8) and WM_ICON_NAME, from UTF-8 text.
void SetX11IconName(SDL_Window* window, std::string_view utf8);

}  // namespace platform
