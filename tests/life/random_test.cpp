#include <gtest/gtest.h>

#include "life/random.h"
#include "tests/support/grid_text.h"

namespace {

TEST(RandomBelow, MatchesHandComputedDrawsFromZero) {
  // States 1, 134775814, 3698175007, 870078620, 1172187917, 2884733762.
  struct Draw {
    std::uint32_t state, below2, below60;
  };
  const Draw expected[] = {{1u, 0, 0},           {134775814u, 0, 1},  {3698175007u, 1, 51},
                           {870078620u, 0, 12},  {1172187917u, 0, 16}, {2884733762u, 1, 40}};
  for (int n : {2, 60}) {
    SCOPED_TRACE(n);
    RandomState = 0;
    for (const Draw& d : expected) {
      const std::uint32_t got = RandomBelow(static_cast<std::uint32_t>(n));
      EXPECT_EQ(RandomState, d.state);
      EXPECT_EQ(got, n == 2 ? d.below2 : d.below60);
    }
  }
}

TEST(RandomBelow, StaysBelowItsBound) {
  RandomState = 0xFFFFFFFFu;
  for (int i = 0; i < 10000; ++i) {
    ASSERT_LT(RandomBelow(60), 60u);
  }
  RandomState = 0xFFFFFFFEu;  // the next state is 0xFFFFFFFF * ... wraps to a huge value
  EXPECT_LT(RandomBelow(1), 1u);
}

TEST(MillisecondsOfDay, CountsFromMidnight) {
  EXPECT_EQ(MillisecondsOfDay(0, 0, 0, 0), 0u);
  EXPECT_EQ(MillisecondsOfDay(23, 59, 59, 999), 86399999u);
  EXPECT_EQ(MillisecondsOfDay(3, 25, 45, 678), 12345678u);
}

TEST(SeedGrid, DrawsOncePerCellColumnByColumn) {
  ClearGrids();
  RandomState = 12345678u;
  SeedGrid();
  // The generator advanced 54,471 times (computed independently).
  EXPECT_EQ(RandomState, 4076675393u);

  // Replaying the draws in column-major order gives the same cells.
  RandomState = 12345678u;
  int live = 0;
  for (int c = 0; c <= MaxCol; ++c) {
    for (int r = 0; r <= MaxRow; ++r) {
      const std::uint32_t expected = RandomBelow(2);
      ASSERT_EQ(Cells[c][r].Alive, expected) << "cell " << c << "," << r;
      ASSERT_EQ(Cells[c][r].Neighbours, 0) << "cell " << c << "," << r;
      live += static_cast<int>(expected);
    }
  }
  EXPECT_GT(live, CellCount / 2 - 1000);
  EXPECT_LT(live, CellCount / 2 + 1000);
}

TEST(SeedGrid, SameStateSamePattern) {
  ClearGrids();
  RandomState = 777u;
  SeedGrid();
  CellGrid first;
  std::memcpy(first, Cells, sizeof(Cells));
  ClearGrids();
  RandomState = 777u;
  SeedGrid();
  EXPECT_EQ(std::memcmp(first, Cells, sizeof(Cells)), 0);
  // A different state gives a different pattern.
  RandomState = 778u;
  SeedGrid();
  EXPECT_NE(std::memcmp(first, Cells, sizeof(Cells)), 0);
}

}  // namespace
