#include "platform/wayland/wayland_title_bar_picture.h"

#include <algorithm>

#include "platform/wayland/wayland_box_font.h"
#include "platform/wayland/wayland_drawing.h"

namespace platform::title_bar {

void Draw(BgrxView view, std::string_view utf8Title, const WaylandBoxFont* font) {
  FillRectangle(view, 0, 0, view.Width, view.Height, Face);
  const Box close = CloseBox(view.Width);
  if (font != nullptr) {
    const int baseline =
        (Height - font->Ascent() - font->Descent()) / 2 + font->Ascent();
    font->Draw(view, TextX, baseline, utf8Title, Ink);
    // What runs on towards the close box is cut off.
    FillRectangle(view, close.X - TextGap, 0, view.Width, Height, Face);
  }
  FillRectangle(view, 0, Height - 1, view.Width, 1, BottomEdge);
  FillRectangle(view, close.X, close.Y, close.Size, close.Size, CloseFace);
  // The cross: both diagonals, two pixels thick, from corner to corner of
  // the box less its inset.
  const int length = close.Size - 2 * CrossInset;
  for (int i = 0; i < length; ++i) {
    const int x = close.X + CrossInset + i, y = close.Y + CrossInset;
    FillRectangle(view, x, y + i, 1, 1, Cross);
    FillRectangle(view, x, y + length - 1 - i, 1, 1, Cross);
    if (i + 1 < length) {
      FillRectangle(view, x + 1, y + i, 1, 1, Cross);
      FillRectangle(view, x + 1, y + length - 1 - i, 1, 1, Cross);
    }
  }
}

}  // namespace platform::title_bar
