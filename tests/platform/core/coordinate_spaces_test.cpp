// The moves between logical, device and screen pixels.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/core/coordinate_spaces.h"

namespace {

using platform::LogicalPoint;
using platform::LogicalRect;
using platform::Scale;
using platform::ScreenPoint;
using platform::ScreenRect;

constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();

TEST(CoordinateSpaces, EveryDevicePixelOfABlockComesBackToItsLogicalPixel) {
  for (std::int32_t factor = 1; factor <= 8; ++factor) {
    const Scale scale{factor};
    for (std::int32_t logical = -20; logical <= 20; ++logical) {
      const ScreenPoint corner = platform::ToScreen(LogicalPoint{logical, -logical}, scale);
      ASSERT_EQ(corner, (ScreenPoint{logical * factor, -logical * factor}));
      for (std::int32_t within = 0; within < factor; ++within) {
        SCOPED_TRACE(testing::Message() << "scale " << factor << " logical " << logical << " + "
                                        << within);
        const ScreenPoint screen{corner.X + within, corner.Y + within};
        EXPECT_EQ(platform::ToLogical(screen, scale), (LogicalPoint{logical, -logical}));
        const platform::DevicePoint device{screen.X, screen.Y};
        EXPECT_EQ(platform::ToLogical(device, scale), (LogicalPoint{logical, -logical}));
      }
    }
  }
}

TEST(CoordinateSpaces, DivisionRoundsDownOnBothSidesOfTheOriginAndNeverOverflows) {
  struct Case {
    std::int32_t device, factor, logical;
  };
  const Case cases[] = {
      {-1, 2, -1},  {-2, 2, -1},  {-3, 2, -2},  {1, 2, 0},   {-1, 3, -1},
      {-3, 3, -1},  {-4, 3, -2},  {5, 3, 1},    {0, 8, 0},   {-7, 8, -1},
      {Min, 1, Min}, {Max, 1, Max}, {Min, 3, -715827883}, {Max, 3, 715827882},
      {Min, 8, -268435456}, {Max, 8, 268435455},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.device << " at scale " << c.factor);
    EXPECT_EQ(platform::ToLogicalCoordinate(c.device, Scale{c.factor}), c.logical);
  }
  // Lengths round up.
  EXPECT_EQ(platform::ToLogicalLength(1092, Scale{2}), 546);
  EXPECT_EQ(platform::ToLogicalLength(1093, Scale{2}), 547);
  EXPECT_EQ(platform::ToLogicalLength(1, Scale{3}), 1);
  EXPECT_EQ(platform::ToLogicalLength(0, Scale{3}), 0);
  // Going the other way saturates instead of wrapping.
  EXPECT_EQ(platform::ToDeviceLength(Max / 2 + 1, Scale{2}), Max);
  EXPECT_EQ(platform::ToDeviceLength(Min / 2 - 1, Scale{2}), Min);
  EXPECT_EQ(platform::ToDeviceLength(-209, Scale{3}), -627);
}

TEST(CoordinateSpaces, RectanglesAndSizes) {
  EXPECT_EQ(platform::ToDevice(platform::LogicalSize{540, 400}, Scale{3}),
            (platform::DeviceSize{1620, 1200}));
  EXPECT_EQ(platform::ToDevice(LogicalPoint{3, 27}, Scale{2}), (platform::DevicePoint{6, 54}));
  EXPECT_EQ(platform::ToScreen(LogicalRect{209, 113, 755, 543}, Scale{2}),
            (ScreenRect{418, 226, 1510, 1086}));
  // S times a logical rectangle comes back as it was.
  EXPECT_EQ(platform::ToLogical(ScreenRect{418, 226, 1510, 1086}, Scale{2}),
            (LogicalRect{209, 113, 755, 543}));
  // Anywhere inside the same blocks, the same place and size.
  EXPECT_EQ(platform::ToLogical(ScreenRect{419, 227, 1511, 1087}, Scale{2}),
            (LogicalRect{209, 113, 755, 543}));
  // A frame of odd device pixels counts whole.
  EXPECT_EQ(platform::ToLogical(ScreenRect{417, 225, 1506, 1032}, Scale{2}),
            (LogicalRect{208, 112, 753, 516}));
  EXPECT_EQ(platform::ToLogical(ScreenRect{-7, -5, 1, 2}, Scale{3}), (LogicalRect{-3, -2, 0, 1}));
  // At scale 1 the rectangle itself, at any size.
  EXPECT_EQ(platform::ToLogical(ScreenRect{Min, Min, Max, Max}, Scale{1}),
            (LogicalRect{Min, Min, Max, Max}));
}

}  // namespace
