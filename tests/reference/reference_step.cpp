#include "tests/reference/reference_step.h"

namespace {
bool Live(const CellGrid& cells, int c, int r) { return cells[c][r].Alive == 1; }
}  // namespace

void ReferenceCountPass(CellGrid& cells, CellGrid& next) {
  for (int c = 0; c <= MaxCol; ++c) {
    for (int r = 0; r <= MaxRow; ++r) {
      int n = 0;
      if (c > 0) {
        if (Live(cells, c - 1, r)) ++n;
        if (r > 0 && Live(cells, c - 1, r - 1)) ++n;
        if (r < MaxRow && Live(cells, c - 1, r + 1)) ++n;
      }
      if (c < MaxCol) {
        if (Live(cells, c + 1, r)) ++n;
        if (r > 0 && Live(cells, c + 1, r - 1)) ++n;
        if (r < MaxRow && Live(cells, c + 1, r + 1)) ++n;
      }
      if (r > 0 && Live(cells, c, r - 1)) ++n;
      if (r < MaxRow && Live(cells, c, r + 1)) ++n;
      next[c][r].Alive = 0;
      if (n == 3 || (n == 2 && Live(cells, c, r))) next[c][r].Alive = 1;
      cells[c][r].Neighbours = static_cast<std::uint8_t>(n);
    }
  }
}

std::int32_t ReferenceDrawAndCommitPass(
    CellGrid& cells, const CellGrid& next,
    const std::function<void(int col, int row, std::uint8_t neighbours)>& visit) {
  std::int32_t live = 0;
  for (int c = 0; c <= MaxCol; ++c) {
    for (int r = 0; r <= MaxRow; ++r) {
      if (Live(cells, c, r)) {
        visit(c, r, cells[c][r].Neighbours);
        ++live;
      }
      cells[c][r].Alive = next[c][r].Alive;
    }
  }
  return live;
}
