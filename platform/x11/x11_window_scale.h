#pragma once
// The scale of a new window on X11 (platform/core/scale.h): the one the
// user asked for on the command line, else the one the desktop sets:
// GDK_SCALE where it names a whole number from 1 to 8, else the whole
// number nearest Xft.dpi / 96 from the screen's resources (the
// RESOURCE_MANAGER property of the root window), else 1; the desktop's
// lowered, where the window would not fit, to the largest at which it fits
// the work area, frame included (FittingScale in
// platform/core/fitting_scale.h). The parsing is pure, so that it is
// tested without a server. Internal to the X11 backend.

#include <optional>
#include <string_view>

#include "platform/core/backend.h"
#include "platform/core/scale.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_event_loop.h"

namespace platform {

// The value of Xft.dpi in X resource text ("name:\tvalue" lines, as xrdb
// stores them): a decimal number above 0, optionally with a fraction, with
// spaces or tabs around it. Only the resource named exactly Xft.dpi counts;
// when it appears more than once the last one does, as in a resource
// database; a value that is no such number gives none.
std::optional<double> XftDpi(std::string_view resources);

// The scale the desktop asks for. `gdkScale` is GDK_SCALE's value, nullptr
// when it is not set; `resources` is the screen's resource text, empty
// when there is none. A GDK_SCALE that ParseScale refuses is ignored.
Scale X11SystemScale(const char* gdkScale, std::string_view resources);

// At scale 1 or at the user's scale, sends no request: the resources are
// the RESOURCE_MANAGER property of screen 0's root window (where xrdb
// stores them for every screen), which Xlib has read as it opened the
// display. Above 1, reads the work area and asks the window manager for
// the window's frame, waiting a moment at most for its answer.
Scale ChooseWindowScale(X11Connection& connection, X11EventLoop& loop,
                        const WindowDescription& description, ScaleRequest request);

}  // namespace platform
