#pragma once
// The X visual of the main window and its error box, chosen on the screen
// that DISPLAY names. The screen's own visual serves where the picture's
// pixels can be written into it: TrueColor of 15, 16 or 24 bits with at
// most 8 bits a channel. A 30-bit deep-colour screen or a screen with a
// palette (8 bits, GrayScale) gets a 24- or 32-bit TrueColor visual of the
// same screen instead. Internal to the X11 backend.

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// What the choice needs to know of one visual.
struct VisualDescription {
  std::uint32_t Id = 0;
  bool TrueColour = false;
  int Depth = 0;
  int BitsPerPixel = 0;  // of the screen's pixmap format for Depth
  std::uint32_t RedMask = 0, GreenMask = 0, BlueMask = 0;
};

// Whether the picture's bytes (blue, green, red, a fourth byte) are the
// visual's pixels as they are, in a server of LSB-first image byte order.
bool HasThePictureLayout(const VisualDescription& visual);

// The screen's visual where it serves; otherwise the best of `others`: one
// that takes the picture's bytes as they are before one that needs a
// conversion, and 24 bits (no alpha) before 32. Raises
// PlatformError(ErrorNotSupported), naming the screen's visual, when none
// serves.
VisualDescription VisualToUse(const VisualDescription& screenVisual,
                              std::span<const VisualDescription> others);

// The visuals of `screen` as described, and the choice among them.
VisualDescription ChooseVisual(const xcb_setup_t* setup, const xcb_screen_t* screen);

}  // namespace platform
