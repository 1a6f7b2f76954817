#pragma once
// The scale of a new window on X11 (platform/core/scale.h): the one the
// user asked for on the command line, else the one the desktop sets,
// GDK_SCALE where it names one, else the nearest whole number to Xft.dpi / 96
// from the screen's resources, else 1 (X11SystemScale in
// platform/core/system_scale.h); the desktop's lowered, where the window
// would not fit, to the largest at which it fits the work area, frame
// included (FittingScale in platform/core/fitting_scale.h). Internal to
// the X11 backend.

#include "platform/core/backend.h"
#include "platform/core/scale.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_event_loop.h"

namespace platform {

// At scale 1 or at the user's scale, sends no request: the resources are
// the RESOURCE_MANAGER property of screen 0's root window (where xrdb
// stores them for every screen), which Xlib has read as it opened the
// display. Above 1, reads the work area and asks the window manager for
// the window's frame, waiting a moment at most for its answer.
Scale ChooseWindowScale(X11EventLoop& loop, X11Connection& connection,
                        const WindowDescription& description);

}  // namespace platform
