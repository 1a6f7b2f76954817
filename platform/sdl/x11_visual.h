#pragma once
// The X visual of the main window. SDL makes its window on the screen's
// default visual, and its window surface only takes the visuals whose pixel
// layout it knows: a 30-bit deep-colour screen or an 8-bit palette screen
// would end the program at the first frame. Where the default visual is one
// of those, a 24- or 32-bit TrueColor visual of the same screen is named to
// SDL instead, before the window is made. Internal to the SDL backend.

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// What the choice needs to know of one visual, without Xlib's types.
struct VisualDescription {
  std::uint64_t Id = 0;
  bool TrueColour = false;
  int Depth = 0;
  int BitsPerPixel = 0;  // of the screen's pixmap format for Depth
  std::uint32_t RedMask = 0, GreenMask = 0, BlueMask = 0;
};

// The SDL pixel format that SDL's window surface takes on this visual, as
// SDL's X11 driver works it out (the fourth byte of a 32-bit visual is its
// alpha); SDL_PIXELFORMAT_UNKNOWN where the surface cannot be made.
std::uint32_t WindowSurfaceFormat(const VisualDescription& visual);

// Nothing when the default visual serves; otherwise the visual to use among
// `others`: one that the picture's bytes go into as they are before one that
// needs a conversion, and 24 bits (no alpha) before 32. Raises
// PlatformError(ErrorNotSupported) when none serves.
std::optional<VisualDescription> VisualToUse(const VisualDescription& defaultVisual,
                                             std::span<const VisualDescription> others);

// Looks at the default screen of the X display that SDL has opened (the one
// DISPLAY names) and, where its default visual does not serve, names the
// chosen one to SDL. A visual named in the environment
// (SDL_VIDEO_X11_WINDOW_VISUALID) is left to SDL as it is.
void ChooseWindowVisual();

}  // namespace platform
