#include "platform/core/scale.h"

#include <algorithm>
#include <cmath>

namespace platform {

Scale ScaleForDpi(double dpi) {
  if (!(dpi > 0)) return Scale{MinScaleFactor};
  const double nearest = std::floor(dpi / DpiOfScaleOne + 0.5);
  const double kept = std::clamp(nearest, double{MinScaleFactor}, double{MaxScaleFactor});
  return Scale{static_cast<std::int32_t>(kept)};
}

std::optional<Scale> ParseScale(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Stops before the value can overflow; leading zeros keep it small.
    if (value > MaxScaleFactor) return std::nullopt;
  }
  if (value < MinScaleFactor) return std::nullopt;
  return Scale{value};
}

}  // namespace platform
