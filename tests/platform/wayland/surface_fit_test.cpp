// How the window's surface shows its picture from what the compositor
// tells of the screen: the picture's whole-number scale, the buffer scale
// or the viewport's destination, and the pointer's place on the surface
// back to the buffer's device pixel.

#include <gtest/gtest.h>

#include "platform/core/coordinate_spaces.h"
#include "platform/wayland/wayland_surface_fit.h"

namespace {

using platform::DevicePoint;
using platform::DeviceSize;
using platform::FitSurface;
using platform::LogicalSize;
using platform::PictureScale;
using platform::Scale;
using platform::ScaleRequest;
using platform::ScreenScaleHint;
using platform::SurfaceFit;
using platform::ViewportLength;

TEST(waylandSurfaceFit, PictureScaleIsTheRequestElseTheNearestWholeFractionElseTheOutputs) {
  struct Case {
    ScaleRequest request;
    ScreenScaleHint hint;
    int expected;
  };
  const Case cases[] = {
      {std::nullopt, {.outputScale = 1, .preferred = 180}, 2},  // 150 %
      {std::nullopt, {.outputScale = 1, .preferred = 150}, 1},  // 125 %
      {std::nullopt, {.outputScale = 1, .preferred = 210}, 2},  // 175 %
      {std::nullopt, {.outputScale = 3, .preferred = 300}, 3},  // 250 %: a half rounds up
      {std::nullopt, {.outputScale = 2, .preferred = 120}, 1},  // the fraction over the output
      {std::nullopt, {.outputScale = 1, .preferred = 30}, 1},   // 25 %: never below 1
      {std::nullopt, {.outputScale = 1, .preferred = 1200}, 8},  // 1000 %: never above 8
      {std::nullopt, {.outputScale = 2}, 2},
      {std::nullopt, {.outputScale = 12}, 8},
      {Scale{3}, {.outputScale = 1, .preferred = 180}, 3},
      {Scale{1}, {.outputScale = 2}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hint.outputScale) + " / " + std::to_string(c.hint.preferred));
    EXPECT_EQ(PictureScale(c.request, c.hint).Factor, c.expected);
  }
}

TEST(waylandSurfaceFit, TheViewportLandsTheBufferOnTheScreensPixelsOneToOne) {
  struct Case {
    DeviceSize buffer;
    ScreenScaleHint hint;
    SurfaceFit expected;
  };
  const Case cases[] = {
      // 800 / 1.5 = 533.3: 533, which the compositor shows 799.5, rounded to 800.
      {{1080, 800}, {.preferred = 180}, {{1080, 800}, 1, true, {720, 533}}},
      {{1080, 800}, {.preferred = 210}, {{1080, 800}, 1, true, {617, 457}}},
      {{540, 400}, {.preferred = 150}, {{540, 400}, 1, true, {432, 320}}},
      // 400 / 1.5 = 266.7, shown 399 or 401: a row more, 401 shown as 267.
      {{540, 400}, {.preferred = 180}, {{540, 401}, 1, true, {360, 267}}},
      {{540, 400}, {.preferred = 210}, {{541, 401}, 1, true, {309, 229}}},
      {{1080, 800}, {.outputScale = 2}, {{1080, 800}, 2, false, {540, 400}}},
      // A buffer scale that does not divide the buffer's size is 1.
      {{1620, 1201}, {.outputScale = 3}, {{1620, 1201}, 1, false, {1620, 1201}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.buffer.Width) + "x" + std::to_string(c.buffer.Height));
    EXPECT_EQ(FitSurface(c.buffer, c.hint), c.expected);
  }
  // Every length the compositor can show 1:1 at 150 % and 175 % comes back
  // to itself.
  for (const std::uint32_t preferred : {180u, 210u, 150u}) {
    for (std::int32_t device = 1; device < 2000; ++device) {
      const std::int64_t length = ViewportLength(device, preferred);
      const std::int64_t shown = (2 * length * preferred + 120) / 240;
      const bool reachable = [&] {
        for (std::int64_t l = 1; l < 2000; ++l) {
          if ((2 * l * preferred + 120) / 240 == device) return true;
        }
        return false;
      }();
      if (reachable) {
        ASSERT_EQ(shown, device) << device << " at " << preferred;
      }
    }
  }
  // Where none is, the nearest length: 1081 / 1.5 = 720.7.
  EXPECT_EQ(ViewportLength(1081, 180), 721);
}

TEST(waylandSurfaceFit, ThePointersPlaceOnTheSurfaceIsTheBuffersDevicePixel) {
  const SurfaceFit fractional = FitSurface({1080, 800}, {.preferred = 180});
  const SurfaceFit whole = FitSurface({1080, 800}, {.outputScale = 2});
  struct Case {
    const SurfaceFit& fit;
    double x, y;  // on the surface
    DevicePoint device;
  };
  const Case cases[] = {
      {fractional, 0, 0, {0, 0}},
      {fractional, 0.6, 0.6, {0, 0}},
      {fractional, 0.7, 0.7, {1, 1}},
      {fractional, 10, 10, {15, 15}},
      // The last pixel of the surface, in the last device pixel.
      {fractional, 719.99, 532.99, {1079, 799}},
      {whole, 0.5, 0.5, {1, 1}},
      {whole, 539.99, 399.99, {1079, 799}},
      // Left of and above the surface, rounded down.
      {whole, -0.25, -0.5, {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    const DevicePoint device = c.fit.DeviceAt(static_cast<std::int32_t>(c.x * 256),
                                              static_cast<std::int32_t>(c.y * 256));
    EXPECT_EQ(device, c.device);
  }
  // At 150 % the picture's scale is 2: the last device pixel is in the
  // last of the program's 540 x 400.
  EXPECT_EQ(platform::ToLogical(fractional.DeviceAt(719 * 256 + 255, 532 * 256 + 255), Scale{2}),
            (platform::LogicalPoint{539, 399}));
}

}  // namespace
