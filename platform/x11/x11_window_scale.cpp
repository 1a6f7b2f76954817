#include "platform/x11/x11_window_scale.h"

#include <X11/Xlib.h>

#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

constexpr std::string_view XftDpiName = "Xft.dpi";

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Digits, then optionally a point and more digits; no sign, no exponent.
std::optional<double> ParsePositiveDecimal(std::string_view text) {
  double value = 0;
  double unit = 1;
  bool fraction = false;
  bool digits = false;
  for (const char c : text) {
    if (c == '.' && !fraction) {
      fraction = true;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      if (fraction) {
        unit /= 10;
        value += (c - '0') * unit;
      } else {
        value = value * 10 + (c - '0');
      }
    } else {
      return std::nullopt;
    }
  }
  if (!digits || !(value > 0) || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> XftDpi(std::string_view resources) {
  std::optional<double> dpi;
  while (!resources.empty()) {
    const auto end = resources.find('\n');
    const std::string_view line = resources.substr(0, end);
    resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    if (TrimBlanks(line.substr(0, colon)) != XftDpiName) continue;
    dpi = ParsePositiveDecimal(TrimBlanks(line.substr(colon + 1)));
  }
  return dpi;
}

Scale X11SystemScale(const char* gdkScale, std::string_view resources) {
  if (gdkScale != nullptr) {
    if (const std::optional<Scale> asked = ParseScale(gdkScale)) return *asked;
  }
  if (const std::optional<double> dpi = XftDpi(resources)) return ScaleForDpi(*dpi);
  return Scale{MinScaleFactor};
}

Scale ChooseWindowScale(const X11Connection& connection, ScaleRequest request) {
  const char* resources = XResourceManagerString(connection.Xlib());
  const std::string_view text = resources != nullptr ? resources : std::string_view{};
  return ChooseScale(request, X11SystemScale(std::getenv("GDK_SCALE"), text));
}

}  // namespace platform
