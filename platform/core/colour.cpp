#include "platform/core/colour.h"

#include <array>

namespace platform {

namespace {

// Our system colours are numbered as Windows numbers its own, so that one
// index means one colour whichever backend answers it:
// 0 scroll bar, 1 desktop, 2-3 captions, 4 menu, 5 window, 6 window
// frame, 7 menu text, 8 window text, 9 caption text, 10-11 borders, 12 work
// space, 13-14 highlight, 15-16 button face and shadow, 17 grey text, 18
// button text, 19 inactive caption text, 20 button highlight, 21-22 3-D
// shadow and light, 23-24 tooltip text and background, 25 unused, 26 hot
// link, 27-28 caption gradients, 29 menu highlight, 30 menu bar.
constexpr std::array<Colour, 31> lightTheme = {
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219),
    RGB(240, 240, 240), RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(180, 180, 180), RGB(244, 247, 252),
    RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255), RGB(240, 240, 240),
    RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),
    RGB(255, 255, 225), RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234),
    RGB(215, 228, 242), RGB(51, 153, 255),  RGB(240, 240, 240),
};

}  // namespace

Colour DefaultSysColor(int index) {
  if (index < 0 || index >= static_cast<int>(lightTheme.size())) return clBlack;
  return lightTheme[static_cast<std::size_t>(index)];
}

}  // namespace platform
