#pragma once
// One generation of B3/S23 in two passes over the whole grid.
//   CountPass: stores every cell's live-neighbour count in Cells and decides
//     NextCells (born with 3, survives with 2 or 3, otherwise dead).
//   DrawAndCommitPass: hands each live cell of the generation on show to a
//     visitor, column by column and rows fastest, with the count just stored,
//     and copies NextCells into Cells.
// Run them back to back; the second relies on what the first wrote.

#include <bit>
#include <cstdint>

#include "life/grid.h"

void CountPass();

// Records which cells of Cells are live (bit i % 32 of word i / 32 for the
// column-major cell i), then copies NextCells' Alive bytes into Cells.
void LiveMaskAndCommit(std::uint32_t* mask);

// visit(col, row, neighbours) is called once for every live cell, in
// column-major order; returns how many there were. The visitor is a template
// parameter so that the compiler can inline it: it runs up to 54,471 times a
// generation. The grid is committed before the first visit, so the visitor
// must not read the Alive bytes (the counts it is given are unchanged).
template <class Visitor>
std::int32_t DrawAndCommitPass(Visitor&& visit) {
  constexpr int Words = CellCount / 32 + 1;
  std::uint32_t mask[Words];
  LiveMaskAndCommit(mask);
  std::int32_t LiveCount = 0;
  for (int w = 0; w < Words; ++w) {
    std::uint32_t bits = mask[w];
    LiveCount += std::popcount(bits);
    while (bits != 0) {
      const int i = w * 32 + std::countr_zero(bits);
      bits &= bits - 1;
      const int col = i / RowCount;
      const int row = i - col * RowCount;
      visit(col, row, Cells[col][row].Neighbours);
    }
  }
  return LiveCount;
}
