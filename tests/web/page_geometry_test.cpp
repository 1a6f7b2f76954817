// The page's window against the program's own pointer mapping: a pointer
// over canvas pixel (x, y) paints the cell that the mapping gives a pointer
// over client pixel (x, y), the client's top-left lying 4 pixels right of and
// 24 below the window's corner; off the canvas nothing is painted.
#include "platform/web/page_geometry.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace platform
