#pragma once
// How a generation looks: each live cell a 2 x 2 cyan square blended into the
// back buffer with an opacity taken from its neighbour count; frames cleared
// to black and copied to the window whole, so no half-drawn frame shows.
//
// A tick writes each pixel of the frame once from memory: rather than a
// clear of the whole frame followed by a blend of every cell, it clears one
// band of rows and blends that band's cells while the band is in the cache
// (ClearAndDrawFrame). The picture is the same, since no two cells' squares
// overlap.

#include <cstdint>

#include "app/Unit1.h"
#include "app/frame_bands.h"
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
// Fills rows top to bottom - 1 of BackBuffer black (clipped to it).
void ClearFrameRows(std::int32_t top, std::int32_t bottom);
// Clears BackBuffer and draws the cells of `bands`, band by band: the pixel
// rows of a band are cleared, then its cells are blended into them. Every
// row of BackBuffer is cleared, those below the grid too. Waits first until
// BackBuffer may be written.
void ClearAndDrawFrame(const FrameBands& bands);
// Copies the whole of BackBuffer to Form1's client area at (0, 0).
void PresentFrame();
