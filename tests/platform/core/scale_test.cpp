// How a window's scale is chosen: from the command line's request, else
// from what the window system tells.

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "platform/core/fitting_scale.h"
#include "platform/core/scale.h"

namespace {

using platform::Scale;

TEST(ParseScale, TakesOnlyAWholeNumberFromOneToEight) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> factor;
  };
  const Case cases[] = {
      {"1", 1},         {"2", 2},       {"8", 8},       {"02", 2},      {"00000003", 3},
      {"0", {}},        {"9", {}},      {"10", {}},     {"", {}},       {"-1", {}},
      {"+2", {}},       {" 2", {}},     {"2 ", {}},     {"2.0", {}},    {"1.5", {}},
      {"2x", {}},       {"two", {}},    {"99999999999999999999", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    const std::optional<Scale> scale = platform::ParseScale(c.text);
    ASSERT_EQ(scale.has_value(), c.factor.has_value());
    if (scale) {
      EXPECT_EQ(scale->Factor, *c.factor);
    }
  }
}

TEST(ScaleForDpi, IsTheNearestWholeNumberOfDpiOver96HalvesUp) {
  struct Case {
    double dpi;
    std::int32_t factor;
  };
  const Case cases[] = {
      {96, 1},  {72, 1},   {120, 1}, {143.9, 1}, {144, 2},   {168, 2}, {192, 2},  {239, 2},
      {240, 3}, {288, 3},  {384, 4}, {768, 8},   {2000, 8},  {47, 1},  {1, 1},    {0, 1},
      {-192, 1}, {std::numeric_limits<double>::quiet_NaN(), 1},
      {std::numeric_limits<double>::infinity(), 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dpi << " DPI");
    EXPECT_EQ(platform::ScaleForDpi(c.dpi).Factor, c.factor);
  }
}

TEST(ChooseScale, TheRequestOverridesTheSystem) {
  EXPECT_EQ(platform::ChooseScale(Scale{3}, Scale{2}), Scale{3});
  EXPECT_EQ(platform::ChooseScale(Scale{1}, Scale{2}), Scale{1});
  EXPECT_EQ(platform::ChooseScale(std::nullopt, Scale{2}), Scale{2});
}

// The program's window: its outer corner at 209, 113 and a 540 x 400
// client area, so at scale S its client area alone reaches
// (209 + 540) S across and (113 + 400) S down.
TEST(FittingScale, IsTheLargestScaleNotAboveTheChosenOneAtWhichTheWholeWindowFits) {
  using platform::FrameThickness;
  using platform::ScreenRect;
  constexpr platform::LogicalPoint Corner{209, 113};
  constexpr platform::LogicalSize Client{540, 400};
  constexpr FrameThickness NoFrame{};
  // A window manager's: a title bar above, thin borders around.
  constexpr FrameThickness Framed{1, 22, 1, 5};
  struct Case {
    const char* what;
    std::int32_t chosen;
    FrameThickness frame;
    ScreenRect area;
    std::int32_t factor;
  };
  const Case cases[] = {
      {"144 DPI on 1600 x 900: 226 + 800 is below the screen", 2, NoFrame,
       {0, 0, 1600, 900}, 1},
      {"the same on 1920 x 1080", 2, NoFrame, {0, 0, 1920, 1080}, 2},
      {"the bottom edge exactly on the area's", 2, NoFrame, {0, 0, 1498, 1026}, 2},
      {"one pixel short across", 2, NoFrame, {0, 0, 1497, 1026}, 1},
      {"one pixel short down", 2, NoFrame, {0, 0, 1498, 1025}, 1},
      {"the frame is counted", 2, Framed, {0, 0, 1920, 1040}, 1},
      {"the frame fits as well", 2, Framed, {0, 0, 1920, 1053}, 2},
      {"a frame wider than the room across", 2, FrameThickness{40, 0, 41, 0},
       {0, 0, 1578, 1080}, 1},
      {"from 8 down to the largest that fits", 8, NoFrame, {0, 0, 3840, 2160}, 4},
      {"down past more than one", 3, NoFrame, {0, 0, 1600, 900}, 1},
      {"1 where nothing fits", 4, NoFrame, {0, 0, 640, 480}, 1},
      {"1 stays 1", 1, NoFrame, {0, 0, 640, 480}, 1},
      {"a panel above the corner at 2", 2, NoFrame, {0, 230, 3840, 2160}, 1},
      {"a panel below the corner at 2", 2, NoFrame, {0, 200, 3840, 2160}, 2},
      {"a panel at the bottom", 2, NoFrame, {0, 0, 1920, 1010}, 1},
      {"a monitor left of the corner", 2, NoFrame, {-1920, 0, 0, 1080}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const platform::WindowToFit window{.Corner = Corner, .Client = Client, .Frame = c.frame};
    EXPECT_EQ(platform::FittingScale(Scale{c.chosen}, window, c.area).Factor, c.factor);
  }
}

// A window already on the screen keeps its place as its scale changes:
// its corner is in screen pixels and does not move with the scale.
TEST(FittingScale, AWindowOnTheScreenFitsWhereItStands) {
  using platform::FrameThickness;
  using platform::ScreenPoint;
  using platform::ScreenRect;
  constexpr platform::LogicalSize Client{540, 400};
  // Windows' frame at 192 DPI: thick borders and a title bar.
  constexpr FrameThickness Framed{8, 31, 8, 8};
  struct Case {
    const char* what;
    std::int32_t chosen;
    ScreenPoint corner;
    ScreenRect area;
    std::int32_t factor;
  };
  const Case cases[] = {
      {"high on a second monitor", 2, {1700, 50}, {1600, 0, 3200, 900}, 2},
      {"exactly to the bottom", 2, {1700, 61}, {1600, 0, 3200, 900}, 2},
      {"one pixel lower", 2, {1700, 62}, {1600, 0, 3200, 900}, 1},
      {"the corner of a scale 1 window at 2: not where 2 would put it", 2, {209, 113},
       {0, 0, 1600, 900}, 1},
      {"the same on a taller screen", 2, {209, 113}, {0, 0, 1600, 1000}, 2},
      {"left of the monitor", 2, {1500, 50}, {1600, 0, 3200, 900}, 1},
      {"from 8 down", 8, {0, 0}, {0, 0, 3840, 2160}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const platform::WindowToFit window{.Corner = c.corner, .Client = Client, .Frame = Framed};
    EXPECT_EQ(platform::FittingScale(Scale{c.chosen}, window, c.area).Factor, c.factor);
  }
}

}  // namespace
