#include "platform/core/scale.h"

namespace platform {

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
