#pragma once
// The pointer's position on the screen, read from the X server that shows
// `window` with XQueryPointer on SDL's own display connection. SDL's global
// mouse state goes stale when the pointer is moved without raw input events
// (test tools, some remote desktops); the X server's answer never does.
// Internal to the SDL backend; kept apart because the X11 headers define
// macros (None, Bool, Status) that clash with ordinary names.

#include <SDL.h>

#include "platform/core/geometry.h"

namespace platform {

// Raises PlatformError(ErrorAccessDenied) when the pointer is on another
// screen than the window, and PlatformError(ErrorNotSupported) when the
// window is not on X11.
Point QueryX11Pointer(SDL_Window* window);

}  // namespace platform
