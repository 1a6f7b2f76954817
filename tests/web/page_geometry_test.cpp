// The page's window against the program's own pointer mapping: a pointer
// over canvas pixel (x, y) paints the cell that the mapping gives a pointer
// over client pixel (x, y), the client's top-left lying 4 pixels right of and
// 24 below the window's corner; off the canvas nothing is painted.
#include "platform/web/page_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "app/pointer_mapping.h"

namespace platform {
namespace {

constexpr Point WindowCorner{209, 113};

PointerCell CellUnder(std::optional<Point> canvasPixel) {
  const Rect window = PageWindowRect(WindowCorner, 540, 400);
  const Point screen = PageCursorPos(window, canvasPixel);
  return MapPointerToCell(screen.X, screen.Y, window.Left, window.Top);
}

TEST(PageWindowRect, IsTheCanvasGrownByTheFrame) {
  EXPECT_EQ(PageWindowRect(WindowCorner, 540, 400), (Rect{209, 113, 209 + 548, 113 + 428}));
}

TEST(PageCursorPos, CanvasPixelsPaintTheCellsOfTheSameClientPixels) {
  struct Case {
    Point pixel;
    int col, row;
  };
  const Case cases[] = {
      {{0, 0}, 0, 0},
      {{1, 1}, 0, 0},      // 2.5 and 12.5 round to even
      {{3, 3}, 2, 2},      // 3.5 and 13.5 too
      {{2, 0}, 1, 0},
      {{537, 397}, 268, 198},
      {{538, 398}, 269, 199},  // the last column and row the pointer paints
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "canvas pixel " << c.pixel.X << "," << c.pixel.Y);
    const PointerCell cell = CellUnder(c.pixel);
    ASSERT_TRUE(cell.Paintable);
    EXPECT_EQ(cell.Col, c.col);
    EXPECT_EQ(cell.Row, c.row);
  }
  // Column 270 and row 200 are never painted, from the canvas neither.
  EXPECT_FALSE(CellUnder(Point{539, 0}).Paintable);
  EXPECT_FALSE(CellUnder(Point{0, 399}).Paintable);
}

// Just off the canvas, a desktop pointer would still paint the edge cells
// (client pixel -1 rounds onto column 0); the page reports no pixel there
// and so paints nothing, and nothing before the pointer is first seen.
TEST(PageCursorPos, WithoutACanvasPixelPaintsNothing) {
  const Rect window = PageWindowRect(WindowCorner, 540, 400);
  EXPECT_TRUE(MapPointerToCell(window.Left + 3, window.Top + 23, window.Left, window.Top).Paintable);
  EXPECT_EQ(PageCursorPos(window, std::nullopt), (Point{window.Left, window.Top}));
  EXPECT_FALSE(CellUnder(std::nullopt).Paintable);
}

// Device pixels per canvas pixel: the nearest whole number to the ratio,
// lowered only while the canvas would be wider than the room it has.
TEST(CanvasScale, IsTheNearestWholeRatioThatFits) {
  struct Case {
    double ratio, room;
    std::int32_t scale;
  };
  const Case cases[] = {
      {1, 800, 1},      {1.25, 800, 1},  // 432 CSS pixels wide, not a smeared 1.25
      {1.5, 800, 2},                      // halves round up: 720 CSS pixels
      {1.49, 800, 1},   {1.75, 800, 2},  {2, 800, 2},  {2.5, 800, 3}, {3, 800, 3},
      {0.5, 800, 1},    {0.9, 300, 1},   // never below one device pixel a pixel
      {3, 384, 2},                        // a 390-pixel phone: 360 CSS pixels, not 540
      {3, 360, 2},      {3, 359.9, 1},   // exactly fitting is fitting
      {1.5, 719, 1},    {2, 539, 1},     {2, 100, 1},
      {0, 800, 1},      {-2, 800, 1},    {std::nan(""), 800, 1},  // no ratio: 1
      {1e9, 1e12, 16},                    // an absurd ratio stays bounded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << ", room " << c.room);
    EXPECT_EQ(CanvasScale(c.ratio, c.room, 540), c.scale);
  }
}

}  // namespace
}  // namespace platform
