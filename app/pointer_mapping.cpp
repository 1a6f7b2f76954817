#include "app/pointer_mapping.h"

#include <cmath>

#include "life/grid.h"
#include "platform/core/coordinate_spaces.h"

namespace {
// The client's offset in cells; it lies on whole cells, so columns and rows
// stay whole numbers.
static_assert(platform::AssumedClientOffset.X % CellW == 0 &&
              platform::AssumedClientOffset.Y % CellH == 0);
constexpr double ColumnOffset = platform::AssumedClientOffset.X / CellW;
constexpr double RowOffset = platform::AssumedClientOffset.Y / CellH;

// Nearest integer, ties to even, independent of the current rounding mode.
double RoundHalfEven(double v) {
  const double floor = std::floor(v);
  const double fraction = v - floor;
  if (fraction > 0.5) return floor + 1.0;
  if (fraction < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}
}  // namespace

PointerCell MapPointerToCell(std::int32_t px, std::int32_t py, std::int32_t left, std::int32_t top) {
  // Differences of two 32-bit values and their halves are exact in double.
  const double dx = static_cast<double>(px) - static_cast<double>(left);
  const double dy = static_cast<double>(py) - static_cast<double>(top);
  const double col = RoundHalfEven(dx / CellW) - ColumnOffset;
  const double row = RoundHalfEven(dy / CellH) - RowOffset;
  PointerCell cell;
  cell.Paintable = col >= 0.0 && col < MaxCol && row >= 0.0 && row < MaxRow;
  if (cell.Paintable) {
    cell.Col = static_cast<int>(col);
    cell.Row = static_cast<int>(row);
  }
  return cell;
}
