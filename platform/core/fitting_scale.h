#pragma once
// A scale the screen has room for: a window shown at scale S is S times
// its logical size and place, and its frame is as thick as the window
// system draws it, whatever S. Where the scale chosen for the window
// (platform/core/scale.h) would put part of the window outside the area
// the desktop leaves for windows (its work area: the screen less its
// panels), the window takes the largest whole scale below it at which all
// of it, frame included, lies inside. A scale the user asked for on the
// command line is kept as it is: this rule is for the system's.

#include <optional>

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

// A window as the rule sees it: its outer corner (the frame's top-left) in
// logical pixels, so that it moves with the scale, or nothing where only
// its size counts (a window already on the screen, which stays where it
// is); its client area in logical pixels; its frame.
struct WindowToFit {
  std::optional<LogicalPoint> Corner;
  LogicalSize Client;
  FrameThickness Frame;
};

// Whether the window at `scale` lies wholly inside `area`: by its corner
// and size where it has a corner, by its size alone where it has none.
bool FitsAtScale(const WindowToFit& window, Scale scale, const ScreenRect& area);

// The largest scale from `chosen` down to MinScaleFactor at which the
// window fits `area`; MinScaleFactor where none does.
Scale FittingScale(Scale chosen, const WindowToFit& window, const ScreenRect& area);

}  // namespace platform
