// Clip and blend with any arguments: X, Y, W and H anywhere in the int32
// range, any colour value (system colours included) and opacity, on surfaces
// of every small size down to empty. Every blend path, and BlendRect's own
// choice, must give exactly the bytes of a plain model of the blend, leave
// every pixel outside the clipped rectangle as it was, and keep the surface's
// size; ClipToSurface must agree with a 64-bit model of the clip and keep its
// promises for any surface size. Writes outside the pixels are caught by
// AddressSanitizer, overflow by UndefinedBehaviorSanitizer.

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/core/colour.h"
#include "surface/ABitmap.h"
#include "surface/blend_row.h"

namespace {

// A coordinate or extent: small values around a small surface most often,
// then values at either end of the range, then anything.
std::int32_t Coordinate(FuzzedDataProvider& in) {
  const std::int32_t near = in.ConsumeIntegralInRange<std::int32_t>(-40, 40);
  switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0:
      return INT32_MIN + (near < 0 ? -near : near);
    case 1:
      return INT32_MAX - (near < 0 ? -near : near);
    case 2:
      return in.ConsumeIntegral<std::int32_t>();
    default:
      return near;
  }
}

struct Clip {
  std::int32_t X, Y, W, H;
};

// The clip written the long way, in 64 bits: nothing for an empty rectangle
// or surface, otherwise the part of [X, X + W) x [Y, Y + H) on the surface.
std::optional<Clip> ModelClip(std::int64_t X, std::int64_t Y, std::int64_t W, std::int64_t H,
                              std::int64_t surfW, std::int64_t surfH) {
  if (W <= 0 || H <= 0 || surfW <= 0 || surfH <= 0) return std::nullopt;
  if ((X < 0 && X + W <= 0) || (Y < 0 && Y + H <= 0) || X >= surfW || Y >= surfH) {
    return std::nullopt;
  }
  if (X < 0) {
    W += X;
    X = 0;
  }
  if (X + W > surfW) W = surfW - X;
  if (Y < 0) {
    H += Y;
    Y = 0;
  }
  if (Y + H > surfH) H = surfH - Y;
  return Clip{static_cast<std::int32_t>(X), static_cast<std::int32_t>(Y),
              static_cast<std::int32_t>(W), static_cast<std::int32_t>(H)};
}

void CheckClip(std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H, std::int32_t surfW,
               std::int32_t surfH) {
  std::int32_t w = W, h = H, x = X, y = Y;
  const bool onSurface = ClipToSurface(w, h, x, y, surfW, surfH);
  const std::optional<Clip> model = ModelClip(X, Y, W, H, surfW, surfH);
  FUZZ_CHECK(onSurface == model.has_value(), "X %d Y %d W %d H %d on %d x %d", X, Y, W, H, surfW,
             surfH);
  if (!onSurface) {
    FUZZ_CHECK(x == X && y == Y && w == W && h == H, "a refused clip changed its arguments");
    return;
  }
  FUZZ_CHECK(x == model->X && y == model->Y && w == model->W && h == model->H,
             "X %d Y %d W %d H %d on %d x %d clipped to %d %d %d %d, not %d %d %d %d", X, Y, W, H,
             surfW, surfH, x, y, w, h, model->X, model->Y, model->W, model->H);
  FUZZ_CHECK(x >= 0 && x < surfW && y >= 0 && y < surfH && w >= 1 && w <= surfW - x && h >= 1 &&
                 h <= surfH - y,
             "clipped to %d %d %d %d on %d x %d", x, y, w, h, surfW, surfH);
}

// The surface after the blend, byte by byte from the formula.
std::vector<std::uint8_t> ModelBlend(std::vector<std::uint8_t> pixels, std::int32_t surfW,
                                     const std::optional<Clip>& clip, platform::Colour colour,
                                     std::uint8_t alpha) {
  if (!clip) return pixels;
  const platform::Colour rgb =
      (platform::IsSystemColour(colour) ? platform::DefaultSysColor(colour & 0xFF) : colour) &
      0x00FFFFFF;
  const unsigned blend[4] = {(static_cast<unsigned>(rgb) >> 16) & 0xFF,
                             (static_cast<unsigned>(rgb) >> 8) & 0xFF,
                             static_cast<unsigned>(rgb) & 0xFF, 0};
  for (std::int32_t y = clip->Y; y < clip->Y + clip->H; ++y) {
    for (std::int32_t x = clip->X; x < clip->X + clip->W; ++x) {
      for (int lane = 0; lane < 4; ++lane) {
        std::uint8_t& byte = pixels[(static_cast<std::size_t>(y) * surfW + x) * 4 + lane];
        byte = static_cast<std::uint8_t>((byte * (256u - alpha) + blend[lane] * alpha) >> 8);
      }
    }
  }
  return pixels;
}

std::vector<std::uint8_t> PixelsOf(const TABitmap& surface) {
  const platform::BitmapHandle handle = surface.Handle();
  if (handle.Pixels == nullptr) return {};
  return {handle.Pixels, handle.Pixels + static_cast<std::size_t>(handle.Stride) * handle.Height};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::int32_t surfW = in.ConsumeIntegralInRange(0, 19);
  const std::int32_t surfH = in.ConsumeIntegralInRange(0, 11);
  const std::int32_t X = Coordinate(in), Y = Coordinate(in), W = Coordinate(in),
                     H = Coordinate(in);
  const auto colour = in.ConsumeIntegral<platform::Colour>();
  const auto alpha = in.ConsumeIntegral<std::uint8_t>();
  const auto seed = in.ConsumeIntegral<std::uint32_t>();

  CheckClip(X, Y, W, H, surfW, surfH);
  // The clip alone also takes surfaces of any size, empty and negative ones too.
  CheckClip(X, Y, W, H, Coordinate(in), Coordinate(in));

  TABitmap start;
  start.SetWidth(surfW);
  start.SetHeight(surfH);
  std::uint32_t state = seed;
  for (std::int32_t y = 0; y < surfH; ++y) {
    std::uint8_t* row = start.ScanLine(y);
    for (std::int32_t i = 0; i < 4 * surfW; ++i) {
      state = state * 1664525u + 1013904223u;
      row[i] = static_cast<std::uint8_t>(state >> 24);
    }
  }
  const std::vector<std::uint8_t> before = PixelsOf(start);
  const std::vector<std::uint8_t> expected =
      ModelBlend(before, surfW, ModelClip(X, Y, W, H, surfW, surfH), colour, alpha);

  // Each path, then BlendRect's own, on a fresh copy of the same surface.
  const std::vector<BlendPath> paths = AvailableBlendPaths();
  for (std::size_t route = 0; route <= paths.size(); ++route) {
    TABitmap surface;
    surface.Assign(start);
    // The last route is BlendRect on the path it uses by default.
    UseBlendPath(route < paths.size() ? paths[route] : paths.back());
    surface.BlendRect(X, Y, W, H, colour, alpha);
    const char* name = route < paths.size() ? BlendPathName(paths[route]) : "BlendRect";
    FUZZ_CHECK(surface.Width() == surfW && surface.Height() == surfH &&
                   surface.GetPixelFormat() == platform::PixelFormat::pf32bit,
               "%s changed the surface's size or format", name);
    FUZZ_CHECK(PixelsOf(surface) == expected,
               "%s: X %d Y %d W %d H %d on %d x %d, colour %d, alpha %d", name, X, Y, W, H, surfW,
               surfH, colour, alpha);
  }
  return 0;
}
