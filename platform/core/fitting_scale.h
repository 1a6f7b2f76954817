#pragma once
// A scale the screen has room for: a window shown at scale S is S times
// its logical size and place, and its frame is as thick as the window
// system draws it, whatever S. Where the scale chosen for the window
// (platform/core/scale.h) would put part of the window outside the area
// the desktop leaves for windows (its work area: the screen less its
// panels), the window takes the largest whole scale below it at which all
// of it, frame included, lies inside. A scale the user asked for on the
// command line is kept as it is: this rule is for the system's.

#include <variant>

#include "platform/core/coordinate_spaces.h"
#include "platform/core/scale.h"

namespace platform {

// What the frame adds to each side of the client area, in screen pixels.
struct FrameThickness {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
  friend bool operator==(const FrameThickness&, const FrameThickness&) = default;
};

// A window as the rule sees it: its outer corner (the frame's top-left),
// in logical pixels where it moves with the scale (a window being made at
// its logical place), in screen pixels where it stays (a window already on
// the screen, whose scale changes where it stands); its client area in
// logical pixels; its frame.
struct WindowToFit {
  std::variant<LogicalPoint, ScreenPoint> Corner;
  LogicalSize Client;
  FrameThickness Frame;
};

// Whether the whole window at `scale` lies inside `area`.
bool FitsAtScale(const WindowToFit& window, Scale scale, const ScreenRect& area);

// The largest scale from `chosen` down to MinScaleFactor at which the
// window fits `area`; MinScaleFactor where none does.
Scale FittingScale(Scale chosen, const WindowToFit& window, const ScreenRect& area);

}  // namespace platform
