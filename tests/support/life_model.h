#pragma once
// A model of what the program shows, written apart from it, that every test
// replaying the program holds the real one against: the unit tests' main
// window fixture, the end-to-end tests on X, the Windows frame replay and the
// web page's frame check.
//
// It steps the grid with the plain reference step, blends the cells by the
// blend rule written out here byte by byte, and draws its random numbers
// from its own copy of the generator. It takes from the program only the
// grid's layout and sizes (life/grid.h) and links none of its libraries, so
// a fault in the program's step, blend or frame code shows as a difference
// instead of being repeated here.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "life/grid.h"
#include "tests/support/screen_image.h"

namespace support {

// The program's random generator: a 32-bit state stepped as
// state * 134775813 + 1; a draw below n is the upper 32 bits of the new
// state times n.
class ModelGenerator {
 public:
  explicit ModelGenerator(std::uint32_t state) : state_(state) {}
  std::uint32_t Below(std::uint32_t n) {
    state_ = state_ * 134775813u + 1u;
    return static_cast<std::uint32_t>((std::uint64_t{state_} * n) >> 32);
  }
  std::uint32_t State() const { return state_; }

 private:
  std::uint32_t state_;
};

struct CellPosition {
  int col = 0, row = 0;
};

// The cell the pointer paints when it stands over client pixel (x, y): the
// program takes the client area to start 4 pixels right of and 24 below the
// window's outer corner, halves the distance from that corner rounding ties
// to even, and steps back 2 columns and 12 rows. Nothing when that cell lies
// outside 0 <= col < 270, 0 <= row < 200.
std::optional<CellPosition> CellUnderClientPixel(int x, int y);

// The grids, the generator and the back buffer of the program, advanced as
// its handlers advance them.
class LifeModel {
 public:
  // As the main window's creation leaves them: the grid seeded from `seed`
  // with one draw below 2 for each cell, column by column, rows fastest;
  // every count 0; a black back buffer of width x height.
  static LifeModel Seeded(std::uint32_t seed, int width, int height);
  // From grids and a generator state taken elsewhere (the program's own at
  // some moment), with a black back buffer of width x height.
  LifeModel(const CellGrid& cells, const CellGrid& next, std::uint32_t randomState, int width,
            int height);

  // What the pointer does before a tick's step, or on a click.
  void Paint(CellPosition cell) { grids_->cells[cell.col][cell.row].Alive = 1; }
  // One generation: the back buffer cleared to black, the reference step's
  // count, every cell live before the step blended in with its new count,
  // the new generation committed, and the title's draw below 60 made.
  // Returns the live count the title reports.
  std::int32_t Step();
  // A repaint: every live cell blended once more with its stored count, on
  // top of what the back buffer holds.
  void Repaint();

  const CellGrid& Cells() const { return grids_->cells; }
  const CellGrid& NextCells() const { return grids_->next; }
  // The random number of the last step's title.
  std::uint32_t LastDraw() const { return lastDraw_; }
  std::uint32_t RandomState() const { return random_.State(); }
  const ScreenImage& Frame() const { return frame_; }

 private:
  LifeModel(std::uint32_t randomState, int width, int height);
  // Cell (col, row)'s 2 x 2 cyan square at opacity (n * 200) mod 256.
  void BlendCell(int col, int row, std::uint8_t neighbours);

  struct Grids {
    CellGrid cells;
    CellGrid next;
  };
  std::unique_ptr<Grids> grids_;  // 218 KB: kept off the stack
  ModelGenerator random_;
  std::uint32_t lastDraw_ = 0;
  ScreenImage frame_;
};

struct ModelFrame {
  std::int32_t liveCount = 0;  // what the title of that tick reports
  std::uint32_t draw = 0;      // the title's random number
  ScreenImage frame;             // the back buffer after that tick, width x height
};

// Seeds the model from `seed` as the program's start-up does, then runs
// ticks 1 to the largest of `generations`, none skipped; on every tick from
// `paintedFrom` on, `painted` (if any) is set live before the generation
// step. Returns the live count, draw and frame of each tick asked for, the
// frame a width x height back buffer (the size of the window with its frame,
// or of the client area: only the pixels each covers are drawn).
std::map<std::int32_t, ModelFrame> ReplayTicks(std::uint32_t seed,
                                               std::optional<CellPosition> painted,
                                               const std::set<std::int32_t>& generations, int width,
                                               int height, std::int32_t paintedFrom = 1);

}  // namespace support
