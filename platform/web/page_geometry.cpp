#include "platform/web/page_geometry.h"

#include <algorithm>
#include <cmath>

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

std::int32_t CanvasScale(double devicePixelRatio, double roomCss, std::int32_t canvasWidth) {
  // Beyond this no screen has pixels to spare, and the arithmetic stays small.
  constexpr double MostScale = 16;
  if (!(devicePixelRatio > 0) || !std::isfinite(devicePixelRatio)) devicePixelRatio = 1;
  auto scale = static_cast<std::int32_t>(std::floor(std::min(devicePixelRatio, MostScale) + 0.5));
  while (scale > 1 && canvasWidth * scale / devicePixelRatio > roomCss) --scale;
  return std::max(scale, std::int32_t{1});
}

}  // namespace platform
