#pragma once
// Which cell the pointer is over. The offsets are fixed, 2 columns (4 pixels)
// and 12 rows (24 pixels) from the window's outer top-left corner, whatever
// the real thickness of the frame and title bar.

#include <cstdint>

struct PointerCell {
  int Col = 0;
  int Row = 0;
  // The pointer paints only 0 <= Col < MaxCol and 0 <= Row < MaxRow: the last
  // column and the last row are never painted.
  bool Paintable = false;
};

// Maps a screen position against the window's outer top-left corner. The
// halves round to nearest with ties to even (2.5 gives 2, 3.5 gives 4). Any
// coordinates are safe: the arithmetic is done in double, exactly.
PointerCell MapPointerToCell(std::int32_t px, std::int32_t py, std::int32_t left, std::int32_t top);
