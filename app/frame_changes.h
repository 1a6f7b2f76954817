#pragma once
// The picture kept equal to the last frame drawn, so that a tick writes only
// the squares whose look changed. Each cell's square shows one of a few
// looks: black, or the cell colour blended over black with the opacity of
// its count. A frame is the look of every cell (dead cells black); drawing
// it writes the squares whose look differs from the one last drawn there,
// and those marked as touched since (a repaint blends over the picture).
// Anything not drawn by this class (a new surface, or one it has not seen)
// is cleared and drawn whole.

#include <cstdint>
#include <memory>

#include "life/grid.h"
#include "surface/ABitmap.h"

class FrameChanges {
 public:
  FrameChanges();

  // Starts the next frame with every cell dead.
  void BeginFrame();
  // Cell (col, row) of the grid shows the cell colour at opacity `alpha`.
  void Add(int col, int row, std::uint8_t alpha) {
    wanted_[static_cast<std::size_t>(col) * RowCount + static_cast<std::size_t>(row)] = alpha;
  }
  // The square of cell (col, row) no longer shows what was drawn there.
  void MarkTouched(int col, int row) {
    drawn_[static_cast<std::size_t>(col) * RowCount + static_cast<std::size_t>(row)] = Unknown;
  }
  // What was drawn is forgotten: the next Draw clears and draws the whole frame.
  void MarkAllTouched() { whole_ = true; }

  // Brings `picture` to the frame added since BeginFrame; waits first until
  // it may be written. Returns how many squares it wrote.
  int Draw(TABitmap& picture);

 private:
  // No opacity is ever this: all of them are multiples of 8.
  static constexpr std::uint8_t Unknown = 0xFF;

  void WriteSquare(TABitmap& picture, int col, int row, std::uint8_t alpha);

  // A look for every cell, column by column, rows fastest.
  std::unique_ptr<std::uint8_t[]> wanted_;
  std::unique_ptr<std::uint8_t[]> drawn_;
  bool whole_ = true;
  // The surface the drawn looks are on.
  const std::uint8_t* surface_ = nullptr;
  std::int32_t width_ = 0, height_ = 0;
  // The pixel of each opacity's square, read back from the first square of
  // it drawn by the blend itself.
  std::uint32_t pixelOf_[256] = {};
  bool pixelKnown_[256] = {};
};
