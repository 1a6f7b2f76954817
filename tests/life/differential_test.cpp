// The real step against the plain one, generation by generation, both grids
// compared byte for byte, visits compared in order.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "life/random.h"
#include "life/step.h"
#include "life/step_paths.h"
#include "tests/reference/reference_step.h"
#include "tests/support/grid_text.h"

namespace {

struct Visit {
  int col, row, neighbours;
  friend bool operator==(const Visit&, const Visit&) = default;
};

// Runs both steps from the current Cells for `generations` and compares.
void CompareOnePath(int generations) {
  static CellGrid refCells, refNext;
  std::memcpy(refCells, Cells, sizeof(Cells));
  std::memcpy(refNext, NextCells, sizeof(NextCells));
  std::vector<Visit> real, ref;
  for (int g = 0; g < generations; ++g) {
    real.clear();
    ref.clear();
    CountPass();
    const std::int32_t realLive =
        DrawAndCommitPass([&](int c, int r, std::uint8_t n) { real.push_back({c, r, n}); });
    ReferenceCountPass(refCells, refNext);
    const std::int32_t refLive = ReferenceDrawAndCommitPass(
        refCells, refNext, [&](int c, int r, std::uint8_t n) { ref.push_back({c, r, n}); });
    ASSERT_EQ(realLive, refLive) << "generation " << g;
    ASSERT_TRUE(real == ref) << "visits differ in generation " << g;
    ASSERT_EQ(std::memcmp(Cells, refCells, sizeof(Cells)), 0) << "Cells differ in generation " << g;
    // NextCells' Neighbours bytes are never written; compare Alive only.
    for (int c = 0; c <= MaxCol; ++c)
      for (int r = 0; r <= MaxRow; ++r)
        ASSERT_EQ(NextCells[c][r].Alive, refNext[c][r].Alive)
            << "NextCells " << c << "," << r << " in generation " << g;
  }
}

// The same start on every step path this processor can run.
void CompareWithReference(int generations) {
  static CellGrid startCells, startNext;
  std::memcpy(startCells, Cells, sizeof(Cells));
  std::memcpy(startNext, NextCells, sizeof(NextCells));
  const StepPath before = ActiveStepPath();
  for (StepPath path : AvailableStepPaths()) {
    SCOPED_TRACE(StepPathName(path));
    ASSERT_TRUE(UseStepPath(path));
    std::memcpy(Cells, startCells, sizeof(Cells));
    std::memcpy(NextCells, startNext, sizeof(NextCells));
    CompareOnePath(generations);
  }
  UseStepPath(before);
}

TEST(Differential, EveryPathIsAvailableOrRefused) {
  const std::vector<StepPath> paths = AvailableStepPaths();
  ASSERT_GE(paths.size(), 2u);
  EXPECT_EQ(paths.front(), StepPath::Scalar);
  EXPECT_EQ(ActiveStepPath(), paths.back()) << "the best path is chosen by default";
#if defined(__x86_64__)
  if (!__builtin_cpu_supports("avx2")) {
    EXPECT_FALSE(UseStepPath(StepPath::Avx2));
  }
#endif
}

TEST(Differential, RandomSoups) {
  for (std::uint32_t seed : {1u, 4242u, 86399999u}) {
    SCOPED_TRACE(seed);
    ClearGrids();
    RandomState = seed;
    SeedGrid();
    CompareWithReference(300);
  }
}

TEST(Differential, SparseAndDenseSoups) {
  std::mt19937 rng(99);
  for (int percent : {5, 30, 85}) {
    SCOPED_TRACE(percent);
    ClearGrids();
    for (auto& column : Cells)
      for (auto& cell : column) cell.Alive = (static_cast<int>(rng() % 100) < percent) ? 1 : 0;
    CompareWithReference(200);
  }
}

TEST(Differential, EdgePatterns) {
  // Full edge lines, gliders heading into each edge and corner, and odd
  // Alive bytes sprinkled in: the edge and live-byte handling must agree.
  ClearGrids();
  for (int c = 0; c <= MaxCol; ++c) {
    Cells[c][0].Alive = 1;
    Cells[c][MaxRow].Alive = 1;
  }
  for (int r = 0; r <= MaxRow; ++r) {
    Cells[0][r].Alive = 1;
    Cells[MaxCol][r].Alive = 1;
  }
  CompareWithReference(150);

  ClearGrids();
  PlacePattern(5, 5, {".O.", "O..", "OOO"});                         // heading up-left
  PlacePattern(MaxCol - 8, MaxRow - 8, {"OOO", "..O", ".O."});       // down-right
  PlacePattern(MaxCol - 8, 5, {".O.", "..O", "OOO"});                // up-right
  PlacePattern(5, MaxRow - 8, {"OOO", "O..", ".O."});                // down-left
  PlacePattern(130, 0, {"OOO"});
  PlacePattern(MaxCol, 100, {"O", "O", "O"});
  Cells[60][60].Alive = 2;
  Cells[61][60].Alive = 255;
  CompareWithReference(100);
}

}  // namespace
