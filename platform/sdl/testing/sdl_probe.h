#pragma once
// Test support for the SDL backend: what its main window shows, and how many
// ticks wait. Part of platform_sdl_testing, which the program does not link.

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/sdl/sdl_backend.h"

namespace platform::sdl_test {

// What the backend's main window shows: its picture (the one shared
// with the X server, or the window surface) read back as B, G, R, X
// bytes (X = 0), rows of 4 * client width. Raises
// PlatformError(ErrorNotReady) without a main window.
std::vector<std::uint8_t> CaptureClient(const SdlBackend& backend);

// The timers with a tick waiting right now: in SDL's queue and not yet
// delivered, or due and not yet posted because the loop is held up (by a
// handler or an error box). At most one per timer.
int WaitingTicks(const SdlBackend& backend);

// Whether the X connection of the main window brings something to read
// within `timeout` (what is buffered is sent first), as the loop waits for
// it; false off X11. Nothing is read.
bool X11ConnectionWakes(const SdlBackend& backend, std::chrono::milliseconds timeout);

}  // namespace platform::sdl_test
