#pragma once
// One generation of B3/S23 in two passes over the whole grid.
//   CountPass: stores every cell's live-neighbour count in Cells and decides
//     NextCells (born with 3, survives with 2 or 3, otherwise dead).
//   DrawAndCommitPass: hands each live cell of the generation on show to a
//     visitor, column by column and rows fastest, with the count just stored,
//     and copies NextCells into Cells.
// Run them back to back; the second relies on what the first wrote.

#include <cstdint>

#include "life/grid.h"

void CountPass();

// visit(col, row, neighbours) is called once for every live cell; returns how
// many there were. The visitor is a template parameter so that the compiler
// can inline it: it runs up to 54,471 times a generation.
template <class Visitor>
std::int32_t DrawAndCommitPass(Visitor&& visit) {
  std::int32_t LiveCount = 0;
  for (int col = 0; col <= MaxCol; ++col) {
    TCell* column = Cells[col];
    const TCell* next = NextCells[col];
    for (int row = 0; row <= MaxRow; ++row) {
      if (IsLive(column[row])) {
        visit(col, row, column[row].Neighbours);
        ++LiveCount;
      }
      column[row].Alive = next[row].Alive;
    }
  }
  return LiveCount;
}
