#pragma once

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

}  // namespace platform
