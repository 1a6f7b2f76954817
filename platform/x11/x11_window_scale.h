#pragma once
// The scale of a new window on X11 (platform/core/scale.h): the one the
// user asked for on the command line, else the one the desktop sets,
// GDK_SCALE where it names one, else the nearest whole number to Xft.dpi / 96
// from the screen's resources, else 1 (X11SystemScale in
// platform/core/system_scale.h). Internal to the X11 backend.

#include "platform/core/scale.h"
#include "platform/x11/x11_connection.h"

namespace platform {

// Sends no request: the resources are the RESOURCE_MANAGER property of
// screen 0's root window (where xrdb stores them for every screen), which
// Xlib has read as it opened the display.
Scale ChooseWindowScale(const X11Connection& connection, ScaleRequest request);

}  // namespace platform
