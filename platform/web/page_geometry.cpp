#include "platform/web/page_geometry.h"

namespace platform {

Rect PageWindowRect(Point outerTopLeft, std::int32_t clientWidth, std::int32_t clientHeight) {
  return Rect{outerTopLeft.X, outerTopLeft.Y,
              outerTopLeft.X + PageFrameLeft + clientWidth + PageFrameRight,
              outerTopLeft.Y + PageFrameTop + clientHeight + PageFrameBottom};
}

Point PageCursorPos(const Rect& window, std::optional<Point> canvasPixel) {
  if (!canvasPixel) return Point{window.Left, window.Top};
  return Point{window.Left + PageFrameLeft + canvasPixel->X,
               window.Top + PageFrameTop + canvasPixel->Y};
}

}  // namespace platform
