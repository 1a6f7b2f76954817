#pragma once
// How a generation looks: each live cell a 2 x 2 cyan square blended into the
// back buffer with an opacity taken from its neighbour count; frames cleared
// to black and copied to the window whole, so no half-drawn frame shows.

#include <cstdint>

#include "app/Unit1.h"
#include "life/grid.h"
#include "platform/core/colour.h"

inline constexpr platform::Colour CellColour = platform::RGB(0, 255, 255);

// (n * 200) mod 256: 0 for a count of 0, strongest (232) for 5, faintest
// visible (32) for 4.
constexpr std::uint8_t CellAlpha(std::uint8_t neighbours) {
  return static_cast<std::uint8_t>(neighbours * 200u);
}

// Blends the 2 x 2 square of cell (col, row) into BackBuffer. Inline: it is
// the visitor of every live cell on every tick.
inline void DrawCell(int col, int row, std::uint8_t neighbours) {
  // Always a 2 x 2 square, whatever the pitch.
  BackBuffer->BlendRect(col * CellW, row * CellH, 2, 2, CellColour, CellAlpha(neighbours));
}
// Fills BackBuffer black.
void ClearFrame();
// Copies the whole of BackBuffer to Form1's client area at (0, 0).
void PresentFrame();
