#pragma once
// The title bar the Wayland backend draws itself where the compositor
// leaves the window's decorations to it: a strip as wide as the client
// area, the window's title at its left in the error box's font
// (platform/wayland/wayland_box_font.h), cut off before the close box, a
// red box with a white cross, at its right; in the bar's own pixels, which
// the bar shows at the window's scale. Internal to the Wayland backend.

#include <cstdint>
#include <string_view>

#include "platform/core/bgrx_image.h"
#include "platform/core/colour.h"

namespace platform {

class WaylandBoxFont;

namespace title_bar {

// Measures in the bar's pixels. The height is a divisor of both sides of
// the client area (540 x 400), so that wherever the window's buffers are a
// whole number of the surface's pixels, the bar's are too.
constexpr int Height = 20;
constexpr int TextX = 6;
constexpr int CloseSize = 16;
constexpr int CloseMargin = 2;  // above, below and right of the close box
constexpr int CrossInset = 4;   // from the close box's edge to the cross's ends
constexpr int TextGap = 6;      // at least this much between the text and the close box

constexpr Colour Face = RGB(0xE4, 0xE8, 0xEE);
constexpr Colour BottomEdge = RGB(0xA0, 0xA8, 0xB4);
constexpr Colour Ink = RGB(0, 0, 0);
constexpr Colour CloseFace = RGB(0xC4, 0x2B, 0x1C);
constexpr Colour Cross = RGB(0xFF, 0xFF, 0xFF);

struct Box {
  int X = 0, Y = 0, Size = 0;
  constexpr bool Holds(int x, int y) const { return x >= X && y >= Y && x < X + Size && y < Y + Size; }
};

// Where the close box lies on a bar `width` pixels wide.
constexpr Box CloseBox(int width) {
  return Box{width - CloseMargin - CloseSize, CloseMargin, CloseSize};
}

// What a press at a pixel of the bar does.
enum class Part { Caption, Close };
constexpr Part PartAt(int x, int y, int width) {
  return CloseBox(width).Holds(x, y) ? Part::Close : Part::Caption;
}

// Draws the whole bar into `view` (the bar's pixels, `Height` rows): the
// title in `font` where there is one.
void Draw(BgrxView view, std::string_view utf8Title, const WaylandBoxFont* font);

}  // namespace title_bar

}  // namespace platform
