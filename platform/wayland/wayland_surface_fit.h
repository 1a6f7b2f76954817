#pragma once
// How a surface shows a picture of device pixels, from what the compositor
// tells of the screen it is on. Two ways:
//
// - Whole-number output scales (wl_output.scale of the output the surface
//   is on): the buffer scale is the output's, so that each device pixel of
//   a buffer is one of the screen's.
// - A fractional scale (fractional-scale-v1's preferred scale, in 120ths,
//   where the compositor offers it beside viewporter): the buffer scale is
//   1 and the surface's size is the viewport's destination, the buffer's
//   size divided by the fractional scale, rounded so that the compositor,
//   multiplying back and rounding halves away from zero, lands on the
//   buffer's size again: each device pixel one of the screen's. Where no
//   destination does that for the picture's size (400 at 150 % would be
//   266.7, shown 399 or 401), the buffer is a pixel or two larger than the
//   picture, the picture at its top-left and the rest the background.
//
// Either way the picture's scale, the device pixels to one of the
// program's, is a whole number: at 150 % it is 2, each logical pixel a
// sharp 2 x 2 block of the screen's. Pure arithmetic: no Wayland headers.
// Internal to the Wayland backend.

#include <cstdint>

#include "platform/core/coordinate_spaces.h"
#include "platform/core/scale.h"

namespace platform {

// The denominator of fractional-scale-v1's preferred scale.
inline constexpr std::uint32_t FractionalScaleDenominator = 120;

// What the compositor has said of the screen the surface is shown on.
struct ScreenScaleHint {
  std::int32_t outputScale = 1;  // the output's, a whole number
  // The preferred scale in 120ths; 0 where there is none, or no viewport to
  // show it through.
  std::uint32_t preferred = 0;
  friend bool operator==(const ScreenScaleHint&, const ScreenScaleHint&) = default;
};

// The picture's scale: the request where there is one; else the whole
// number nearest the fractional scale, a half rounding up (the rule of
// every scale a window system tells as a fraction, ScaleForDpi's); else
// the output's.
Scale PictureScale(ScaleRequest request, const ScreenScaleHint& hint);

struct SurfaceFit {
  DeviceSize buffer{0, 0};       // the picture's size, or a little more
  std::int32_t bufferScale = 1;  // wl_surface.set_buffer_scale
  bool viewport = false;         // whether `surface` is a viewport's destination
  LogicalSize surface{0, 0};     // the surface's size, in the compositor's logical pixels
  friend bool operator==(const SurfaceFit&, const SurfaceFit&) = default;

  // The device pixel of the buffer that a place on the surface lies in (24.8
  // fixed point, the surface's coordinates): scaled by the buffer's size
  // over the surface's, rounded down.
  DevicePoint DeviceAt(std::int32_t fixedX, std::int32_t fixedY) const;
};

// How a picture of `picture` device pixels is shown, in a buffer of that
// size or, through a viewport, the least larger one it lands 1:1. A buffer
// scale that does not divide the buffer's size (which the protocol
// forbids) falls back to 1.
SurfaceFit FitSurface(DeviceSize picture, const ScreenScaleHint& hint);

// The viewport's destination length for `device` pixels at `preferred`
// 120ths: the length nearest device / scale whose product with the scale,
// rounded half away from zero, is `device` again; the nearest length where
// none is. At least 1.
std::int32_t ViewportLength(std::int32_t device, std::uint32_t preferred);

// The least length from `device` up that a viewport's destination at
// `preferred` 120ths shows 1:1.
std::int32_t LengthShownWhole(std::int32_t device, std::uint32_t preferred);

}  // namespace platform
