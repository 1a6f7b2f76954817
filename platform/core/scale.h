#pragma once
// A window's scale: how many device pixels wide and high one of the
// program's logical pixels is shown. Always a whole number, so every logical
// pixel is a square block of one colour and nothing is blurred. One scale
// per window, chosen when it is made.

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

inline constexpr std::int32_t MinScaleFactor = 1;
inline constexpr std::int32_t MaxScaleFactor = 8;

// Factor is always MinScaleFactor..MaxScaleFactor.
struct Scale {
  std::int32_t Factor = 1;
  friend bool operator==(const Scale&, const Scale&) = default;
};

// What the user asked for on the command line: a scale, or nothing, when
// the window takes the scale the system asks for.
using ScaleRequest = std::optional<Scale>;

// The scale a text names: decimal digits only, a whole number from
// MinScaleFactor to MaxScaleFactor. Anything else (a sign, a space, a
// fraction, a number out of range) names none.
std::optional<Scale> ParseScale(std::string_view text);

// The window's scale: the request where there is one, else the system's.
constexpr Scale ChooseScale(ScaleRequest request, Scale systemScale) {
  return request.value_or(systemScale);
}

}  // namespace platform
