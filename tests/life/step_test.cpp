#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "life/step.h"
#include "tests/support/grid_text.h"

namespace {

struct Visit {
  int col, row, neighbours;
  friend bool operator==(const Visit&, const Visit&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Visit& v) {
    return os << "(" << v.col << "," << v.row << " n=" << v.neighbours << ")";
  }
};

std::vector<Visit> Step() {
  std::vector<Visit> visits;
  CountPass();
  const std::int32_t live =
      DrawAndCommitPass([&](int c, int r, std::uint8_t n) { visits.push_back({c, r, n}); });
  EXPECT_EQ(live, static_cast<std::int32_t>(visits.size()));
  return visits;
}

// One generation of a small pattern placed at (col0, row0): what is visited
// and what the window of the grid looks like afterwards.
struct StepCase {
  const char* name;
  int col0, row0;
  std::vector<std::string> before;
  std::vector<Visit> visits;
  std::vector<std::string> after;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class OneGeneration : public ::testing::TestWithParam<StepCase> {};

TEST_P(OneGeneration, VisitsAndCommits) {
  const StepCase& c = GetParam();
  ClearGrids();
  int y = 0;
  for (const std::string& line : c.before) {
    for (int x = 0; x < static_cast<int>(line.size()); ++x)
      if (line[x] == 'O') Cells[c.col0 + x][c.row0 + y].Alive = 1;
    ++y;
  }
  EXPECT_EQ(Step(), c.visits);
  const int cols = static_cast<int>(c.after[0].size());
  const int rows = static_cast<int>(c.after.size());
  EXPECT_EQ(GridWindow(c.col0, c.row0, cols, rows), c.after);
  int expectedLive = 0;
  for (const std::string& line : c.after)
    for (char ch : line) expectedLive += ch == 'O';
  EXPECT_EQ(LiveCellsInGrid(), expectedLive) << "live cells outside the window";
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, OneGeneration,
    ::testing::Values(
        StepCase{"LoneCellDies", 100, 100, {"...", ".O.", "..."}, {{101, 101, 0}},
                 {"...", "...", "..."}},
        StepCase{"BlockStays", 50, 60, {"....", ".OO.", ".OO.", "...."},
                 {{51, 61, 3}, {51, 62, 3}, {52, 61, 3}, {52, 62, 3}},
                 {"....", ".OO.", ".OO.", "...."}},
        // A horizontal line: columns 10..12 of row 21. Visited column by column.
        StepCase{"BlinkerTurns", 10, 20, {"...", "OOO", "..."},
                 {{10, 21, 1}, {11, 21, 2}, {12, 21, 1}}, {".O.", ".O.", ".O."}},
        StepCase{"CornerBlockStable", 0, 0, {"OO", "OO"},
                 {{0, 0, 3}, {0, 1, 3}, {1, 0, 3}, {1, 1, 3}}, {"OO", "OO"}},
        StepCase{"FarCornerBlockStable", MaxCol - 1, MaxRow - 1, {"OO", "OO"},
                 {{MaxCol - 1, MaxRow - 1, 3},
                  {MaxCol - 1, MaxRow, 3},
                  {MaxCol, MaxRow - 1, 3},
                  {MaxCol, MaxRow, 3}},
                 {"OO", "OO"}},
        // A lone corner cell has three possible neighbours only.
        StepCase{"CornerCellDies", 0, 0, {"O."}, {{0, 0, 0}}, {".."}},
        // Three in a row along the top edge: the vertical blinker loses its
        // top cell to the edge, leaving two cells.
        StepCase{"BlinkerAgainstTopEdge", 40, 0, {"OOO", "..."},
                 {{40, 0, 1}, {41, 0, 2}, {42, 0, 1}}, {".O.", ".O."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GenerationStep, EdgesDoNotWrap) {
  // Live cells along the last column and last row would give births in
  // column 0 and row 0 if the grid wrapped.
  for (int wrapCase = 0; wrapCase < 2; ++wrapCase) {
    SCOPED_TRACE(wrapCase == 0 ? "last column" : "last row");
    ClearGrids();
    for (int i = 50; i < 53; ++i) {
      if (wrapCase == 0) {
        Cells[MaxCol][i].Alive = 1;
        Cells[MaxCol - 1][i].Alive = 1;  // a 2 x 3 slab: stays, gives births
      } else {
        Cells[i][MaxRow].Alive = 1;
        Cells[i][MaxRow - 1].Alive = 1;
      }
    }
    Step();
    for (int i = 0; i <= MaxRow; ++i) {
      EXPECT_EQ(Cells[0][i].Neighbours, 0) << "row " << i;
      EXPECT_FALSE(IsLive(Cells[0][i])) << "row " << i;
    }
    for (int i = 0; i <= MaxCol; ++i) {
      EXPECT_EQ(Cells[i][0].Neighbours, 0) << "col " << i;
      EXPECT_FALSE(IsLive(Cells[i][0])) << "col " << i;
    }
  }
}

TEST(GenerationStep, AllDeadStaysDeadWithNoVisits) {
  ClearGrids();
  EXPECT_TRUE(Step().empty());
  EXPECT_EQ(LiveCellsInGrid(), 0);
}

TEST(GenerationStep, OnlyAnAliveByteOfOneIsLive) {
  // Bytes 2 and 255 around a cell: none counts, none is visited, and the
  // step writes them back as NextCells decides (dead).
  for (std::uint8_t odd : {std::uint8_t{2}, std::uint8_t{255}}) {
    SCOPED_TRACE(static_cast<int>(odd));
    ClearGrids();
    Cells[20][20].Alive = odd;
    Cells[21][20].Alive = odd;
    Cells[22][20].Alive = odd;
    Cells[21][21].Alive = 1;
    const std::vector<Visit> visits = Step();
    EXPECT_EQ(visits, (std::vector<Visit>{{21, 21, 0}}));
    EXPECT_EQ(Cells[21][20].Neighbours, 1);  // only the real live cell
    EXPECT_EQ(LiveCellsInGrid(), 0);
    EXPECT_EQ(Cells[20][20].Alive, 0);
  }
}

}  // namespace
