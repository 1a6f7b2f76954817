#pragma once
// Test grids written as text: 'O' is a live cell, anything else dead. Row y of
// the pattern is grid row row0 + y; character x is column col0 + x.

#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "life/grid.h"

inline void ClearGrids() {
  std::memset(Cells, 0, sizeof(Cells));
  std::memset(NextCells, 0, sizeof(NextCells));
}

inline void PlacePattern(int col0, int row0, std::initializer_list<std::string_view> rows) {
  int y = 0;
  for (std::string_view line : rows) {
    for (int x = 0; x < static_cast<int>(line.size()); ++x) {
      if (line[x] == 'O') Cells[col0 + x][row0 + y].Alive = 1;
    }
    ++y;
  }
}

// The Alive bytes of a window of Cells as text, for comparison and printing.
inline std::vector<std::string> GridWindow(int col0, int row0, int cols, int rows) {
  std::vector<std::string> out;
  for (int y = 0; y < rows; ++y) {
    std::string line;
    for (int x = 0; x < cols; ++x) line += IsLive(Cells[col0 + x][row0 + y]) ? 'O' : '.';
    out.push_back(line);
  }
  return out;
}

inline std::vector<std::string> Lines(std::initializer_list<std::string_view> rows) {
  return {rows.begin(), rows.end()};
}

inline int LiveCellsInGrid() {
  int n = 0;
  for (auto& column : Cells)
    for (auto& cell : column) n += IsLive(cell);
  return n;
}
