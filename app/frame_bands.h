#pragma once
// The live cells of one generation sorted into bands of rows as
// DrawAndCommitPass hands them over (column by column), so that the frame
// can be cleared and drawn one band of rows at a time while those rows are
// in the cache.

#include <array>
#include <cstdint>
#include <memory>

#include "life/grid.h"

class FrameBands {
 public:
  // Grid rows per band: 16 rows of pixels, 34 KiB of a 546-pixel frame,
  // which a first-level data cache of 48 KiB holds while the band's cells
  // are blended (4 rows a band measured slower, 16 no better).
  static constexpr int BandRows = 8;
  static constexpr int BandCount = (RowCount + BandRows - 1) / BandRows;

  FrameBands();

  // Forgets every cell.
  void Clear() { counts_.fill(0); }
  // Adds a cell of the grid (0 <= col <= MaxCol, 0 <= row <= MaxRow) with
  // its neighbour count. Each cell at most once between two Clears.
  void Add(int col, int row, std::uint8_t neighbours) {
    const int band = row / BandRows;
    cells_[static_cast<std::size_t>(band) * BandCapacity + counts_[band]++] =
        Cell{static_cast<std::uint16_t>(col), static_cast<std::uint8_t>(row), neighbours};
  }

  // visit(col, row, neighbours) for every cell added to `band` (0 to
  // BandCount - 1), in the order they were added.
  template <class Visitor>
  void ForEachCell(int band, Visitor&& visit) const {
    const Cell* cell = &cells_[static_cast<std::size_t>(band) * BandCapacity];
    for (const Cell* end = cell + counts_[band]; cell != end; ++cell) {
      visit(cell->Col, cell->Row, cell->Neighbours);
    }
  }

 private:
  struct Cell {
    std::uint16_t Col;
    std::uint8_t Row;
    std::uint8_t Neighbours;
  };
  static_assert(MaxCol <= UINT16_MAX && MaxRow <= UINT8_MAX, "a cell's place fits its fields");
  // Every cell of a band may be live.
  static constexpr int BandCapacity = BandRows * ColumnCount;

  // BandCount blocks of BandCapacity, left unwritten until cells come, so
  // that a block's unused end costs no memory.
  std::unique_ptr<Cell[]> cells_;
  std::array<int, BandCount> counts_{};
};
