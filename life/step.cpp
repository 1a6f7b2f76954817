#include "life/step.h"

namespace {

// 1 for a live cell, 0 otherwise; an Alive byte other than 1 is dead.
inline unsigned LiveBit(const TCell& cell) { return cell.Alive == 1 ? 1u : 0u; }

// The live cells among rows row-1, row and row+1 of one column that lie on
// the grid; with the centre left out when the column is the cell's own.
inline unsigned ColumnTriple(const TCell* column, int row) {
  unsigned n = LiveBit(column[row]);
  if (row > 0) n += LiveBit(column[row - 1]);
  if (row < MaxRow) n += LiveBit(column[row + 1]);
  return n;
}

}  // namespace

void CountPass() {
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
