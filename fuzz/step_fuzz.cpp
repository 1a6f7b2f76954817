// The generation step on any grid: Alive and Neighbours bytes of any value
// (only an Alive byte of exactly 1 is live), from empty to full, with
// patterns pressed against every edge. Each step path this processor can run
// must match the plain reference for a few generations: the same visits in
// the same order, the same live count, the same Cells and the same Alive
// bytes of NextCells.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "life/grid.h"
#include "life/step.h"
#include "life/step_paths.h"
#include "tests/reference/reference_step.h"

namespace {

struct Visit {
  int col, row, neighbours;
  friend bool operator==(const Visit&, const Visit&) = default;
};

CellGrid startCells, startNext, refCells, refNext;

// A start grid: a soup of the density asked for, then single bytes set to
// values the input chooses, at cells it chooses (edges more often).
void MakeStart(FuzzedDataProvider& in) {
  const auto density = in.ConsumeIntegral<std::uint8_t>();
  std::uint32_t state = in.ConsumeIntegral<std::uint32_t>();
  const auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return state;
  };
  for (CellGrid* grid : {&startCells, &startNext}) {
    for (auto& column : *grid) {
      for (TCell& cell : column) {
        cell.Alive = (next() >> 24) < density ? 1 : 0;
        cell.Neighbours = static_cast<std::uint8_t>(next() >> 24);
      }
    }
  }
  while (in.remaining_bytes() >= 3) {
    const bool edge = in.ConsumeBool();
    int col = in.ConsumeIntegralInRange(0, MaxCol);
    int row = in.ConsumeIntegralInRange(0, MaxRow);
    if (edge) {
      col = col % 2 == 0 ? col % 3 : MaxCol - col % 3;
      row = row % 2 == 0 ? row % 3 : MaxRow - row % 3;
    }
    startCells[col][row].Alive = in.ConsumeIntegral<std::uint8_t>();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const int generations = in.ConsumeIntegralInRange(1, 3);
  MakeStart(in);

  std::memcpy(refCells, startCells, sizeof(CellGrid));
  std::memcpy(refNext, startNext, sizeof(CellGrid));
  std::vector<std::vector<Visit>> refVisits(generations);
  std::vector<std::int32_t> refLive(generations);
  for (int g = 0; g < generations; ++g) {
    ReferenceCountPass(refCells, refNext);
    refLive[g] = ReferenceDrawAndCommitPass(refCells, refNext, [&](int c, int r, std::uint8_t n) {
      refVisits[g].push_back({c, r, n});
    });
  }

  std::vector<Visit> visits;
  for (const StepPath path : AvailableStepPaths()) {
    FUZZ_CHECK(UseStepPath(path), "%s is listed but refused", StepPathName(path));
    std::memcpy(Cells, startCells, sizeof(CellGrid));
    std::memcpy(NextCells, startNext, sizeof(CellGrid));
    for (int g = 0; g < generations; ++g) {
      visits.clear();
      CountPass();
      const std::int32_t live =
          DrawAndCommitPass([&](int c, int r, std::uint8_t n) { visits.push_back({c, r, n}); });
      FUZZ_CHECK(live == refLive[g] && visits == refVisits[g],
                 "%s, generation %d: %d live cells, the reference %d", StepPathName(path), g, live,
                 refLive[g]);
    }
    FUZZ_CHECK(std::memcmp(Cells, refCells, sizeof(CellGrid)) == 0, "%s: Cells differ",
               StepPathName(path));
    for (int c = 0; c <= MaxCol; ++c) {
      for (int r = 0; r <= MaxRow; ++r) {
        FUZZ_CHECK(NextCells[c][r].Alive == refNext[c][r].Alive, "%s: NextCells %d,%d differ",
                   StepPathName(path), c, r);
      }
    }
  }
  return 0;
}
