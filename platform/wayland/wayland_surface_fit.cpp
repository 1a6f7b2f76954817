#include "platform/wayland/wayland_surface_fit.h"

#include <algorithm>

namespace platform {

namespace {

// a / b rounded down, for b above 0, on either side of 0.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
  const std::int64_t quotient = a / b;
  return quotient * b > a ? quotient - 1 : quotient;
}

// What the compositor makes of a surface length at `preferred` 120ths: the
// product rounded half away from zero (lengths are never negative).
std::int64_t ShownLength(std::int64_t logical, std::uint32_t preferred) {
  return (2 * logical * preferred + FractionalScaleDenominator) / (2 * FractionalScaleDenominator);
}

}  // namespace

Scale PictureScale(ScaleRequest request, const ScreenScaleHint& hint) {
  if (request) return *request;
  if (hint.preferred > 0) {
    // n / 120 of a scale is n * 96 / 120 DPI.
    return ScaleForDpi(double(hint.preferred) * DpiOfScaleOne / FractionalScaleDenominator);
  }
  return Scale{std::clamp(hint.outputScale, MinScaleFactor, MaxScaleFactor)};
}

std::int32_t ViewportLength(std::int32_t device, std::uint32_t preferred) {
  const std::int64_t nearest =
      (2 * std::int64_t{device} * FractionalScaleDenominator + preferred) / (2 * std::int64_t{preferred});
  for (const std::int64_t candidate : {nearest, nearest - 1, nearest + 1}) {
    if (candidate >= 1 && ShownLength(candidate, preferred) == device) {
      return static_cast<std::int32_t>(candidate);
    }
  }
  return static_cast<std::int32_t>(std::max<std::int64_t>(nearest, 1));
}

std::int32_t LengthShownWhole(std::int32_t device, std::uint32_t preferred) {
  // One more destination pixel shows about scale more device pixels: a
  // whole one lies within that many (and one) of any length.
  const std::int64_t most = std::int64_t{device} + preferred / FractionalScaleDenominator + 2;
  for (std::int64_t length = device; length < most; ++length) {
    const auto candidate = static_cast<std::int32_t>(length);
    if (ShownLength(ViewportLength(candidate, preferred), preferred) == length) return candidate;
  }
  return device;
}

SurfaceFit FitSurface(DeviceSize picture, const ScreenScaleHint& hint) {
  SurfaceFit fit{.buffer = picture};
  if (hint.preferred > 0) {
    fit.viewport = true;
    fit.buffer = {LengthShownWhole(picture.Width, hint.preferred),
                  LengthShownWhole(picture.Height, hint.preferred)};
    fit.surface = {ViewportLength(fit.buffer.Width, hint.preferred),
                   ViewportLength(fit.buffer.Height, hint.preferred)};
    return fit;
  }
  const DeviceSize buffer = picture;
  const std::int32_t scale = std::max(hint.outputScale, 1);
  fit.bufferScale = buffer.Width % scale == 0 && buffer.Height % scale == 0 ? scale : 1;
  fit.surface = {buffer.Width / fit.bufferScale, buffer.Height / fit.bufferScale};
  return fit;
}

DevicePoint SurfaceFit::DeviceAt(std::int32_t fixedX, std::int32_t fixedY) const {
  const auto along = [](std::int32_t fixed, std::int32_t device, std::int32_t logical) {
    return static_cast<std::int32_t>(
        FloorDivide(std::int64_t{fixed} * device, std::int64_t{std::max(logical, 1)} * 256));
  };
  return {along(fixedX, buffer.Width, surface.Width), along(fixedY, buffer.Height, surface.Height)};
}

}  // namespace platform
