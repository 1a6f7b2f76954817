// The step one cell at a time: the plain path and the one every other path
// must match.
#include "life/step_impl.h"

namespace {

// 1 for a live cell, 0 otherwise; an Alive byte other than 1 is dead.
inline unsigned LiveBit(const TCell& cell) { return cell.Alive == 1 ? 1u : 0u; }

// The live cells among rows row-1, row and row+1 of one column that lie on
// the grid.
inline unsigned ColumnTriple(const TCell* column, int row) {
  unsigned n = LiveBit(column[row]);
  if (row > 0) n += LiveBit(column[row - 1]);
  if (row < MaxRow) n += LiveBit(column[row + 1]);
  return n;
}

void ScalarCountPass() {
  for (int col = 0; col <= MaxCol; ++col) {
    const TCell* left = col > 0 ? Cells[col - 1] : nullptr;
    const TCell* right = col < MaxCol ? Cells[col + 1] : nullptr;
    TCell* here = Cells[col];
    TCell* next = NextCells[col];
    for (int row = 0; row <= MaxRow; ++row) {
      const unsigned self = LiveBit(here[row]);
      unsigned n = ColumnTriple(here, row) - self;
      if (left != nullptr) n += ColumnTriple(left, row);
      if (right != nullptr) n += ColumnTriple(right, row);
      next[row].Alive = (n == 3 || (n == 2 && self == 1)) ? 1 : 0;
      here[row].Neighbours = static_cast<std::uint8_t>(n);
    }
  }
}

void ScalarLiveMaskAndCommit(std::uint32_t* mask) {
  for (int w = 0; w < LiveMaskWords; ++w) mask[w] = 0;
  int i = 0;
  for (int col = 0; col <= MaxCol; ++col) {
    for (int row = 0; row <= MaxRow; ++row, ++i) {
      if (IsLive(Cells[col][row])) mask[i / 32] |= 1u << (i % 32);
      Cells[col][row].Alive = NextCells[col][row].Alive;
    }
  }
}

int ScalarListLiveCells(const std::uint32_t* mask, int first, int words, std::uint16_t* list) {
  int n = 0;
  for (int i = first * 64; i < (first + words) * 64; ++i) {
    if ((mask[i / 32] >> (i % 32)) & 1u) list[n++] = static_cast<std::uint16_t>(i);
  }
  return n;
}

}  // namespace

StepKernels ScalarStepKernels() {
  return {ScalarCountPass, ScalarLiveMaskAndCommit, ScalarListLiveCells, false};
}
