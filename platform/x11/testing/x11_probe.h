#pragma once
// Test support for the X11 backend: what its main window shows, how many
// ticks wait, whether the connection would wake the loop, and whether a
// bitmap's pixels are lent. Part of platform_x11_testing, which the program
// does not link.

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/x11/x11_backend.h"

namespace platform::x11_test {

// What the main window shows, as the backend last put it: B, G, R, X bytes
// (X = 0), rows of 4 * client width in device pixels (S times the logical
// width at scale S). Raises PlatformError(ErrorNotReady) without a main
// window.
std::vector<std::uint8_t> CaptureClient(const X11Backend& backend);

// Puts again what the main window last showed, as the backend does for an
// exposure while the program's handlers may not run (an error box is
// open). Raises PlatformError(ErrorNotReady) without a main window.
void Repaint(X11Backend& backend);

// The timers with a tick waiting right now: pending and not yet delivered,
// or due and not yet posted because the loop is held up. At most one per
// timer.
int WaitingTicks(const X11Backend& backend);

// Whether the X connection brings something to read within `timeout`
// (what is buffered is sent first), as the loop waits for it. Events xcb
// has already read count as something; the loop handles them, and their
// platform events wait to be handed out.
bool ConnectionWakes(const X11Backend& backend, std::chrono::milliseconds timeout);

// Returns once the server has carried out every request the backend has
// sent: one round trip.
void Sync(const X11Backend& backend);

// Whether shared memory with the server is in use.
bool SharesMemory(const X11Backend& backend);

}  // namespace platform::x11_test
