#include "life/grid.h"

#include "life/random.h"

CellGrid Cells{};
CellGrid NextCells{};

void SeedGrid() {
  for (int col = 0; col <= MaxCol; ++col) {
    for (int row = 0; row <= MaxRow; ++row) {
      Cells[col][row].Alive = static_cast<std::uint8_t>(RandomBelow(2));
    }
  }
}
