#pragma once
// The scale the system asks a window to take, worked out from what each
// window system tells: pure functions over the texts and numbers a backend
// reads, so that they are tested without a display.
//
// On X11: GDK_SCALE where it names a whole number from 1 to 8, else the
// whole number nearest Xft.dpi / 96 from the screen's resources (the
// RESOURCE_MANAGER property of the root window), else 1. On Windows: the
// whole number nearest the monitor's DPI / 96. A command-line request
// overrides both (ChooseScale in platform/core/scale.h).

#include <optional>
#include <string_view>

#include "platform/core/scale.h"

namespace platform {

// The DPI at which a logical pixel is one device pixel.
inline constexpr int DpiOfScaleOne = 96;

// The whole number nearest dpi / 96, a half rounding up (144 DPI gives 2,
// 240 gives 3), kept within MinScaleFactor..MaxScaleFactor; a DPI that is
// not above 0 (or not a number) gives 1.
Scale ScaleForDpi(double dpi);

// The value of Xft.dpi in X resource text ("name:\tvalue" lines, as xrdb
// stores them): a decimal number above 0, optionally with a fraction, with
// spaces or tabs around it. Only the resource named exactly Xft.dpi counts;
// when it appears more than once the last one does, as in a resource
// database; a value that is no such number gives none.
std::optional<double> XftDpi(std::string_view resources);

// The scale on X11. `gdkScale` is GDK_SCALE's value, nullptr when it is not
// set; `resources` is the screen's resource text, empty when there is none.
// A GDK_SCALE that ParseScale refuses is ignored.
Scale X11SystemScale(const char* gdkScale, std::string_view resources);

}  // namespace platform
