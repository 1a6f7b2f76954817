#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "app/pointer_mapping.h"

namespace {

constexpr std::int32_t Left = 209;
constexpr std::int32_t Top = 113;
constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();

TEST(MapPointerToCell, Table) {
  struct Case {
    std::int32_t px, py, left, top;
    bool paintable;
    int col, row;
  };
  const Case cases[] = {
      {Left + 4, Top + 24, Left, Top, true, 0, 0},
      {Left + 5, Top + 24, Left, Top, true, 0, 0},  // 2.5 rounds to 2
      {Left + 7, Top + 24, Left, Top, true, 2, 0},  // 3.5 rounds to 4
      {Left + 4, Top + 25, Left, Top, true, 0, 0},  // 12.5 rounds to 12
      {Left + 4, Top + 27, Left, Top, true, 0, 2},  // 13.5 rounds to 14
      {Left + 6, Top + 26, Left, Top, true, 1, 1},
      {Left + 4 + 2 * 269, Top + 24 + 2 * 199, Left, Top, true, 269, 199},
      {Left + 4 + 2 * 270, Top + 24, Left, Top, false, 0, 0},  // column 270
      {Left + 4, Top + 24 + 2 * 200, Left, Top, false, 0, 0},  // row 200
      {Left + 2, Top + 24, Left, Top, false, 0, 0},            // column -1
      {Left + 4, Top + 22, Left, Top, false, 0, 0},            // row -1
      {Left + 3, Top + 23, Left, Top, true, 0, 0},  // 1.5 and 11.5 round up to 2 and 12
      {0, 0, Left, Top, false, 0, 0},
      {Min, Min, Max, Max, false, 0, 0},
      {Max, Max, Min, Min, false, 0, 0},
      {Max, Top + 24, Left, Top, false, 0, 0},
      // A window dragged far off the screen: only the difference matters.
      {Min + 4, Min + 24, Min, Min, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pointer " << c.px << "," << c.py << " window " << c.left
                                    << "," << c.top);
    const PointerCell cell = MapPointerToCell(c.px, c.py, c.left, c.top);
    EXPECT_EQ(cell.Paintable, c.paintable);
    if (c.paintable) {
      EXPECT_EQ(cell.Col, c.col);
      EXPECT_EQ(cell.Row, c.row);
    }
  }
}

}  // namespace
