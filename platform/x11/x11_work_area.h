#pragma once
// What the desktop has room for, read before the main window is made, so
// that its scale can fit (platform/core/fitting_scale.h): the work area of
// the screen (_NET_WORKAREA of the current desktop, where the window
// manager publishes it: the screen less its panels; else the whole
// screen), and the frame the window manager will put around the window,
// which it tells before the window is shown where it answers
// _NET_REQUEST_FRAME_EXTENTS. Internal to the X11 backend.

#include <chrono>

#include "platform/core/coordinate_spaces.h"
#include "platform/core/fitting_scale.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_event_loop.h"
#include "platform/x11/x11_window_properties.h"

namespace platform {

struct X11Desktop {
  ScreenRect WorkArea{};
  bool TellsFrames = false;  // the window manager answers _NET_REQUEST_FRAME_EXTENTS
};

// One round trip: the root window's properties.
X11Desktop ReadX11Desktop(const X11Connection& connection);

// The frame the window manager puts around a window described by `hints`,
// asked through a window of those hints that is never shown; nothing on
// every side where no answer comes within `timeout` (or a stop signal
// comes first). The loop reads the connection meanwhile, in a modal run;
// the other events wait in its queue, in order.
FrameThickness AskX11Frame(X11Connection& connection, X11EventLoop& loop,
                           const X11WindowManagerHints& hints, std::chrono::milliseconds timeout);

}  // namespace platform
