// BlendRect and ClipToSurface on a small surface, checked pixel by pixel
// inside and outside the rectangle, through BlendRect itself and through
// every blend path of the build.

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <optional>
#include <sstream>
#include <tuple>

#include "surface/ABitmap.h"

namespace {

using platform::Colour;
using platform::RGB;
using Pixel = std::array<std::uint8_t, 4>;  // blue, green, red, fourth

constexpr std::int32_t SurfW = 6, SurfH = 5;
constexpr Colour Cyan = RGB(0, 255, 255);
constexpr Pixel Black = {0, 0, 0, 0};
constexpr Pixel Grey = {30, 20, 10, 0x77};

struct Area {
  std::int32_t X, Y, W, H;
  bool Contains(std::int64_t x, std::int64_t y) const {
    return x >= X && x < std::int64_t{X} + W && y >= Y && y < std::int64_t{Y} + H;
  }
};

struct BlendCase {
  const char* name;
  Area rect;  // as passed
  std::uint8_t alpha;
  Pixel background;
  std::optional<Area> clipped;  // what ClipToSurface makes of it; none when it returns false
  Pixel inside;  // every pixel of `clipped` afterwards
};

void PrintTo(const BlendCase& c, std::ostream* out) { *out << c.name; }

// How the blend is reached: BlendRect on the path it uses by default, or on
// each path of the build selected in turn.
struct Route {
  std::optional<BlendPath> path;
  std::string Name() const { return path ? BlendPathName(*path) : "BlendRect"; }
  void Blend(TABitmap& surface, const Area& r, Colour colour, std::uint8_t alpha) const {
    const BlendPath before = ActiveBlendPath();
    if (path) UseBlendPath(*path);
    surface.BlendRect(r.X, r.Y, r.W, r.H, colour, alpha);
    UseBlendPath(before);
  }
};

void PrintTo(const Route& route, std::ostream* out) { *out << route.Name(); }

std::vector<Route> AllRoutes() {
  std::vector<Route> routes{Route{}};
  for (const BlendPath path : AvailableBlendPaths()) routes.push_back(Route{path});
  return routes;
}

void Paint(TABitmap& surface, std::int32_t width, std::int32_t height, const Pixel& pixel) {
  surface.SetWidth(width);
  surface.SetHeight(height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      std::copy(pixel.begin(), pixel.end(), surface.ScanLine(y) + 4 * x);
  }
}

Pixel PixelAt(const TABitmap& surface, int x, int y) {
  Pixel pixel;
  std::copy_n(surface.ScanLine(y) + 4 * x, 4, pixel.begin());
  return pixel;
}

std::string Show(const Pixel& p) {
  std::ostringstream out;
  out << "{" << int{p[0]} << ", " << int{p[1]} << ", " << int{p[2]} << ", " << int{p[3]} << "}";
  return out.str();
}

constexpr Pixel CyanOnBlack = {199, 199, 0, 0};  // 255 * 200 >> 8 = 199
constexpr std::int32_t W1 = SurfW - 1, H1 = SurfH - 1;
constexpr std::optional<Area> Off = std::nullopt;

const BlendCase Cases[] = {
    // Blue and green 199; red and the fourth byte stay 0.
    {"Alpha200OnBlack", {1, 1, 2, 2}, 200, Black, Area{1, 1, 2, 2}, CyanOnBlack},
    {"Alpha0LeavesEveryPixel", {1, 1, 3, 2}, 0, Grey, Area{1, 1, 3, 2}, Grey},
    // (0 * 1 + 255 * 255) >> 8 = 254: full opacity is not quite the colour.
    {"Alpha255IsNotExact", {0, 0, 2, 2}, 255, Black, Area{0, 0, 2, 2}, {254, 254, 0, 0}},
    // (30*56 + 255*200) >> 8 = 205, (20*56 + 255*200) >> 8 = 203,
    // (10*56) >> 8 = 2 and the fourth byte (119*56) >> 8 = 26.
    {"Alpha200OnGrey", {2, 1, 2, 2}, 200, Grey, Area{2, 1, 2, 2}, {205, 203, 2, 26}},
    {"BottomRightCorner", {W1, H1, 2, 2}, 200, Black, Area{W1, H1, 1, 1}, CyanOnBlack},
    {"TopLeftOverhang", {-1, -1, 2, 2}, 200, Black, Area{0, 0, 1, 1}, CyanOnBlack},
    {"TopRightOverhang", {W1, -1, 2, 2}, 200, Black, Area{W1, 0, 1, 1}, CyanOnBlack},
    {"BottomLeftOverhang", {-1, H1, 2, 2}, 200, Black, Area{0, H1, 1, 1}, CyanOnBlack},
    {"WiderThanTheSurface", {-5, 0, SurfW + 10, 1}, 200, Black, Area{0, 0, SurfW, 1}, CyanOnBlack},
    {"CoversTheSurface", {-3, -3, 99, 99}, 200, Grey, Area{0, 0, SurfW, SurfH}, {205, 203, 2, 26}},
    {"XAtTheWidth", {SurfW, 0, 2, 2}, 200, Grey, Off, {}},
    {"YAtTheHeight", {0, SurfH, 2, 2}, 200, Grey, Off, {}},
    {"EndsAtTheLeftEdge", {-2, 0, 2, 2}, 200, Grey, Off, {}},
    {"EndsAtTheTopEdge", {0, -2, 2, 2}, 200, Grey, Off, {}},
    {"ZeroWidth", {1, 1, 0, 2}, 200, Grey, Off, {}},
    {"ZeroHeight", {1, 1, 2, 0}, 200, Grey, Off, {}},
    {"NegativeWidth", {3, 1, -2, 2}, 200, Grey, Off, {}},
    {"NegativeHeight", {1, 3, 2, -2}, 200, Grey, Off, {}},
};

class BlendTable : public testing::TestWithParam<std::tuple<Route, BlendCase>> {};

TEST_P(BlendTable, ClipsAndBlendsExactlyTheCoveredPixels) {
  const auto& [route, c] = GetParam();

  std::int32_t W = c.rect.W, H = c.rect.H, X = c.rect.X, Y = c.rect.Y;
  const bool onSurface = ClipToSurface(W, H, X, Y, SurfW, SurfH);
  ASSERT_EQ(onSurface, c.clipped.has_value());
  const Area expected = c.clipped.value_or(c.rect);  // unchanged when false
  EXPECT_EQ(std::tie(X, Y, W, H), std::tie(expected.X, expected.Y, expected.W, expected.H));

  TABitmap surface;
  Paint(surface, SurfW, SurfH, c.background);
  route.Blend(surface, c.rect, Cyan, c.alpha);
  for (int y = 0; y < SurfH; ++y) {
    for (int x = 0; x < SurfW; ++x) {
      const bool covered = c.clipped && c.clipped->Contains(x, y);
      EXPECT_EQ(Show(PixelAt(surface, x, y)), Show(covered ? c.inside : c.background))
          << "pixel (" << x << ", " << y << ")" << (covered ? " inside" : " outside");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BlendTable,
                         testing::Combine(testing::ValuesIn(AllRoutes()), testing::ValuesIn(Cases)),
                         [](const testing::TestParamInfo<std::tuple<Route, BlendCase>>& info) {
                           return std::get<0>(info.param).Name() + "_" +
                                  std::get<1>(info.param).name;
                         });

class BlendEveryAlpha : public testing::TestWithParam<Route> {};

// Every opacity, on backgrounds that reach both ends of a byte, by the rule
// written out here: each byte becomes (background * (256 - alpha) + colour *
// alpha) >> 8, the colour's fourth byte 0. The blend paths are checked
// against the build's own reference elsewhere; this pins BlendRect itself,
// so a fault ahead of every path still shows.
TEST_P(BlendEveryAlpha, EachByteFollowsTheRule) {
  struct ColourBytes {
    Colour colour;
    Pixel bytes;  // blue, green, red, fourth
  };
  const ColourBytes paints[] = {{Cyan, {255, 255, 0, 0}}, {RGB(200, 100, 50), {50, 100, 200, 0}}};
  const Pixel backgrounds[] = {Black, Grey, {250, 5, 128, 255}};
  TABitmap surface;
  int failures = 0;
  for (const auto& [colour, paint] : paints) {
    for (const Pixel& background : backgrounds) {
      for (int alpha = 0; alpha <= 255; ++alpha) {
        // A cell's square, which the program blends most, and the surface
        // just its size.
        Paint(surface, 2, 2, background);
        GetParam().Blend(surface, {0, 0, 2, 2}, colour, static_cast<std::uint8_t>(alpha));
        Pixel want;
        for (int i = 0; i < 4; ++i)
          want[i] = static_cast<std::uint8_t>((background[i] * (256 - alpha) + paint[i] * alpha) >> 8);
        for (int y = 0; y < 2; ++y) {
          for (int x = 0; x < 2; ++x) {
            if (PixelAt(surface, x, y) != want && ++failures <= 5) {
              ADD_FAILURE() << "alpha " << alpha << " over " << Show(background) << ": pixel ("
                            << x << ", " << y << ") is " << Show(PixelAt(surface, x, y))
                            << ", the rule gives " << Show(want);
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(AllRoutes, BlendEveryAlpha, testing::ValuesIn(AllRoutes()),
                         [](const testing::TestParamInfo<Route>& info) {
                           return info.param.Name();
                         });

class BlendExtremes : public testing::TestWithParam<Route> {};

// Every combination of extreme and edge values for X, Y, W and H: a pixel
// changes exactly when it lies in [X, X + W) x [Y, Y + H) taken without
// overflow, and ClipToSurface agrees.
TEST_P(BlendExtremes, AnyArgumentsTouchOnlyTheCoveredPixels) {
  const std::int32_t values[] = {INT_MIN, INT_MIN + 1, -7,    -1,        0,           1,
                                 3,       SurfW - 1,   SurfW, SurfW + 1, INT_MAX - 1, INT_MAX};
  TABitmap surface;
  int failures = 0;
  for (const std::int32_t X : values) {
    for (const std::int32_t Y : values) {
      for (const std::int32_t W : values) {
        for (const std::int32_t H : values) {
          const Area rect{X, Y, W, H};
          Paint(surface, SurfW, SurfH, Black);
          GetParam().Blend(surface, rect, Cyan, 200);
          bool any = false;
          for (int y = 0; y < SurfH; ++y) {
            for (int x = 0; x < SurfW; ++x) {
              const bool covered = rect.Contains(x, y);
              any = any || covered;
              const Pixel want = covered ? Pixel{199, 199, 0, 0} : Black;
              if (PixelAt(surface, x, y) != want && ++failures <= 5) {
                ADD_FAILURE() << "X " << X << " Y " << Y << " W " << W << " H " << H << ": pixel ("
                              << x << ", " << y << ") is " << Show(PixelAt(surface, x, y));
              }
            }
          }
          std::int32_t cw = W, ch = H, cx = X, cy = Y;
          const bool clipped = ClipToSurface(cw, ch, cx, cy, SurfW, SurfH);
          if (clipped != any && ++failures <= 5) {
            ADD_FAILURE() << "ClipToSurface says " << clipped << " for X " << X << " Y " << Y
                          << " W " << W << " H " << H;
          }
          if (clipped &&
              !(cx >= 0 && cy >= 0 && cw >= 1 && ch >= 1 && cw <= SurfW - cx && ch <= SurfH - cy &&
                rect.Contains(cx, cy) && rect.Contains(cx + cw - 1, cy + ch - 1))) {
            ADD_FAILURE() << "clipped to " << cx << ", " << cy << ", " << cw << ", " << ch;
          }
        }
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(AllRoutes, BlendExtremes, testing::ValuesIn(AllRoutes()),
                         [](const testing::TestParamInfo<Route>& info) {
                           return info.param.Name();
                         });

TEST(ClipToSurface, NothingLiesOnAnEmptySurface) {
  for (const std::int32_t surfW : {0, -1, INT_MIN}) {
    std::int32_t W = 4, H = 4, X = 0, Y = 0;
    EXPECT_FALSE(ClipToSurface(W, H, X, Y, surfW, 5)) << surfW;
    EXPECT_FALSE(ClipToSurface(W, H, X, Y, 5, surfW)) << surfW;
    EXPECT_EQ(std::tie(W, H, X, Y), std::make_tuple(4, 4, 0, 0));
  }
}

}  // namespace
