#pragma once
// Which cell the pointer is over. Cells count from AssumedClientOffset (4
// pixels right of and 24 below the window's outer top-left corner: 2 columns
// and 12 rows) whatever the real thickness of the frame and title bar.

#include <cstdint>

struct PointerCell {
  int Col = 0;
  int Row = 0;
  // The pointer paints only 0 <= Col < MaxCol and 0 <= Row < MaxRow: the last
  // column and the last row are never painted.
  bool Paintable = false;
};

// Maps a pointer position against the window's outer top-left corner, both
// in logical screen pixels (platform/core/coordinate_spaces.h): at any
// scale the backend has already brought the pointer into the logical pixel
// it lies in. The halves round to nearest with ties to even (2.5 gives 2,
// 3.5 gives 4). Any coordinates are safe: the arithmetic is done in double,
// exactly.
PointerCell MapPointerToCell(std::int32_t px, std::int32_t py, std::int32_t left, std::int32_t top);
