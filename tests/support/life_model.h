#pragma once
// The program's own model of what its window shows, replayed in the test
// process with the real grid, generator, generation step and blend surface:
// from a seed, tick after tick, with or without the pointer painting one
// fixed cell before each generation.

#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "tests/support/virtual_display.h"

namespace e2e {

struct CellPosition {
  int col = 0, row = 0;
};

struct ModelFrame {
  std::int32_t liveCount = 0;  // what the title of that tick reports
  BgrxImage frame;              // the back buffer after that tick, width x height
};

// Seeds the grid from `seed` as the program's start-up does, then runs
// ticks 1 to the largest of `generations`, none skipped; on every tick from
// `paintedFrom` on, `painted` (if any) is set live before the generation step. Returns the
// live count and the frame of each tick asked for. The frame is rendered
// into a width x height surface, the size of the window with its frame.
// Uses the process-wide grids and generator: one replay at a time.
std::map<std::int32_t, ModelFrame> ReplayTicks(std::uint32_t seed,
                                               std::optional<CellPosition> painted,
                                               const std::set<std::int32_t>& generations, int width,
                                               int height, std::int32_t paintedFrom = 1);

}  // namespace e2e
