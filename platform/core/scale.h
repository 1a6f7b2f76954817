#pragma once
// A window's scale: how many device pixels wide and high one of the
// program's logical pixels is shown. Always a whole number, so every logical
// pixel is a square block of one colour and nothing is blurred. One scale
// per window at a time, chosen when it is made and again where the system
// tells the window of another (a monitor of another DPI, a Wayland output).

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

// The DPI at which a logical pixel is one device pixel.
inline constexpr int DpiOfScaleOne = 96;

// The whole number nearest dpi / 96, a half rounding up (144 DPI gives 2,
// 240 gives 3), kept within MinScaleFactor..MaxScaleFactor; a DPI that is
// not above 0 (or not a number) gives 1. The rule of every window system
// that tells a DPI (X11's Xft.dpi, a monitor's on Windows) or a fractional
// scale (a Wayland compositor's, n / 120 being n * 96 / 120 DPI).
Scale ScaleForDpi(double dpi);

// The window's scale: the request where there is one, else the system's.
constexpr Scale ChooseScale(ScaleRequest request, Scale systemScale) {
  return request.value_or(systemScale);
}

}  // namespace platform
