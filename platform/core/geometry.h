#pragma once

#include <algorithm>
#include <cstdint>

namespace platform {

struct Point {
  std::int32_t X;
  std::int32_t Y;
  friend bool operator==(const Point&, const Point&) = default;
};

// Left and top inclusive, right and bottom exclusive.
struct Rect {
  std::int32_t Left;
  std::int32_t Top;
  std::int32_t Right;
  std::int32_t Bottom;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A rectangle in 64 bits, for edges such as x + width that may lie beyond
// the 32-bit range; left and top inclusive, right and bottom exclusive.
struct WideRect {
  std::int64_t Left;
  std::int64_t Top;
  std::int64_t Right;
  std::int64_t Bottom;
  constexpr bool Empty() const { return Left >= Right || Top >= Bottom; }
  constexpr std::int64_t Width() const { return Right - Left; }
  constexpr std::int64_t Height() const { return Bottom - Top; }
};

// What two rectangles have in common; Empty() when nothing. Every clip in
// the platform and the blend surface is this one intersection.
constexpr WideRect Intersect(const WideRect& a, const WideRect& b) {
  return WideRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                  std::min(a.Bottom, b.Bottom)};
}

// The rectangle width x height pixels from (x, y), and the whole of a
// width x height image.
constexpr WideRect SpanOf(std::int64_t x, std::int64_t y, std::int64_t width,
                          std::int64_t height) {
  return WideRect{x, y, x + width, y + height};
}
constexpr WideRect BoundsOf(std::int64_t width, std::int64_t height) {
  return SpanOf(0, 0, width, height);
}

}  // namespace platform
