#pragma once
// The Motif window manager hints (_MOTIF_WM_HINTS), which window managers
// still read for the functions they offer a window and the decorations they
// draw around it. Internal to the SDL backend.

#include <X11/Xlib.h>

namespace platform {

struct MotifHints {
  unsigned long flags = 0;
  unsigned long functions = 0;
  unsigned long decorations = 0;
  long inputMode = 0;
  unsigned long status = 0;
};

namespace motif {
constexpr unsigned long HasFunctions = 1, HasDecorations = 2;
constexpr unsigned long Move = 4, Minimise = 8, Close = 32;  // functions
constexpr unsigned long Border = 2, Title = 8, Menu = 16, MinimiseBox = 32;  // decorations
}  // namespace motif

// A dialog: moved and closed only, with a border, a title and a window menu,
// and no box to minimise, maximise or resize it with.
constexpr MotifHints DialogHints{.flags = motif::HasFunctions | motif::HasDecorations,
                                 .functions = motif::Move | motif::Close,
                                 .decorations = motif::Border | motif::Title | motif::Menu};

inline void SetMotifHints(Display* display, ::Window window, const MotifHints& hints) {
  const Atom property = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  // Format 32 items are longs in Xlib's hands, whatever their width.
  const long items[] = {static_cast<long>(hints.flags), static_cast<long>(hints.functions),
                        static_cast<long>(hints.decorations), hints.inputMode,
                        static_cast<long>(hints.status)};
  XChangeProperty(display, window, property, property, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(items), 5);
}

}  // namespace platform
