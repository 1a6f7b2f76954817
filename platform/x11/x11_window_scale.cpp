#include "platform/x11/x11_window_scale.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/core/fitting_scale.h"
#include "platform/x11/x11_window.h"
#include "platform/x11/x11_work_area.h"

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


// How long the window manager may take to tell the frame; a manager that
// says it answers and does not costs this much at start-up, at a scale
// above 1 only.
constexpr std::chrono::milliseconds FrameAnswerTimeout{500};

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

Scale ChooseWindowScale(X11Connection& connection, X11EventLoop& loop,
                        const WindowDescription& description, ScaleRequest request) {
  const char* resources = XResourceManagerString(connection.Xlib());
  const std::string_view text = resources != nullptr ? resources : std::string_view{};
  const Scale chosen = ChooseScale(request, X11SystemScale(std::getenv("GDK_SCALE"), text));
  if (request || chosen.Factor == MinScaleFactor) return chosen;

  const X11Desktop desktop = ReadX11Desktop(connection);
  FrameThickness frame;
  if (desktop.TellsFrames) {
    X11WindowManagerHints hints = MainWindowHints(connection.Atoms(), description, chosen);
    hints.Icon = false;  // the frame does not depend on it
    frame = AskX11Frame(connection, loop, hints, FrameAnswerTimeout);
  }
  const WindowToFit window{.Corner = LogicalPoint{description.Left, description.Top},
                           .Client = LogicalSize{description.ClientWidth, description.ClientHeight},
                           .Frame = frame};
  return FittingScale(chosen, window, desktop.WorkArea);
}

}  // namespace platform
