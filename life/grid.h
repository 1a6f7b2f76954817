#pragma once
// The automaton's state: two process-wide grids of cells indexed [column][row].
// The row index varies fastest, so one column is MaxRow + 1 consecutive cells.
// Cells beyond the edges do not exist and count as dead; nothing wraps.

#include <cstddef>
#include <cstdint>

constexpr int CellW = 2;  // horizontal pitch of a cell on screen, in pixels
constexpr int CellH = 2;  // vertical pitch of a cell on screen, in pixels
constexpr int MaxCol = 270;  // highest column index: 271 columns
constexpr int MaxRow = 200;  // highest row index: 201 rows
constexpr int ColumnCount = MaxCol + 1;
constexpr int RowCount = MaxRow + 1;
constexpr int CellCount = ColumnCount * RowCount;

// A cell is live only when Alive holds exactly 1; any other byte is dead.
// Neighbours is the live-neighbour count found by the last counting pass.
struct TCell {
  std::uint8_t Alive;
  std::uint8_t Neighbours;
};
static_assert(sizeof(TCell) == 2, "a cell is two bytes");
static_assert(offsetof(TCell, Alive) == 0 && offsetof(TCell, Neighbours) == 1,
              "Alive comes first, then Neighbours");

using CellGrid = TCell[ColumnCount][RowCount];
static_assert(sizeof(CellGrid) == 2 * CellCount, "the grid has no padding");

// The generation on show (both fields used).
extern CellGrid Cells;
// The generation being built by the counting pass. Only Alive is used; the
// vector step leaves each cell's count in Neighbours too, where nothing reads it.
extern CellGrid NextCells;

constexpr bool IsLive(const TCell& cell) { return cell.Alive == 1; }

// Sets every cell's Alive byte to a fresh RandomBelow(2), column by column,
// rows fastest: 54,471 draws in a fixed order. Neighbours is left alone.
void SeedGrid();

// Sets a cell live without touching its count. The caller checks the bounds.
inline void SetLive(int col, int row) { Cells[col][row].Alive = 1; }
