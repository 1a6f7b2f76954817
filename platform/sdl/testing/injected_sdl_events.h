#pragma once
// Test support for the SDL backend: events put into SDL's own queue, from
// any thread, as the windowing system would deliver them, and a count of the
// timer ticks waiting there. Built as its own library,
// platform_sdl_testing, which the program does not link.

#include "platform/core/backend.h"

namespace platform::sdl_test {

// Each Push raises PlatformError when `window` is not an SdlBackend's main
// window or SDL refuses the event.

// A character typed into the window, as text input (ASCII only).
void PushCharacter(const NativeWindow& window, char character);
// The window's client area needs repainting.
void PushExposure(const NativeWindow& window);
// The user asked the program to quit.
void PushQuit();
// The window manager gave the window another client size, which makes SDL
// replace the window surface.
void ResizeWindow(const NativeWindow& window, int width, int height);

// The timer ticks waiting in SDL's queue right now: those the backend has
// posted and not yet taken.
int QueuedTicks();

}  // namespace platform::sdl_test
