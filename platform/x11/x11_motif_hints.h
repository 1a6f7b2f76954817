#pragma once
// The Motif window manager hints (_MOTIF_WM_HINTS), which window managers
// still read for the functions they offer a window and the decorations they
// draw around it. Internal to the X11 backend.

#include <cstdint>

namespace platform {

struct MotifHints {
  std::uint32_t flags = 0;
  std::uint32_t functions = 0;
  std::uint32_t decorations = 0;
  std::int32_t inputMode = 0;
  std::uint32_t status = 0;
};

namespace motif {
constexpr std::uint32_t HasFunctions = 1, HasDecorations = 2;
constexpr std::uint32_t Move = 4, Minimise = 8, Close = 32;  // functions
constexpr std::uint32_t Border = 2, Title = 8, Menu = 16, MinimiseBox = 32;  // decorations
}  // namespace motif

// A dialog: moved and closed only, with a border, a title and a window menu,
// and no box to minimise, maximise or resize it with.
constexpr MotifHints DialogHints{.flags = motif::HasFunctions | motif::HasDecorations,
                                 .functions = motif::Move | motif::Close,
                                 .decorations = motif::Border | motif::Title | motif::Menu};

// A window without a frame: no decorations at all.
constexpr MotifHints BorderlessHints{.flags = motif::HasDecorations};

}  // namespace platform
