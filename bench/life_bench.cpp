// The generation step on a fresh 50% soup and on the ash that a soup leaves
// after 2,000 generations. Items are cell updates.

#include <benchmark/benchmark.h>

#include <cstring>

#include "life/random.h"
#include "life/step.h"
#include "tests/reference/reference_step.h"

namespace {

enum Start { FreshSoup = 0, Ash = 1 };

void Prepare(int start) {
  std::memset(Cells, 0, sizeof(Cells));
  RandomState = 20261224u;
  SeedGrid();
  if (start == Ash) {
    for (int g = 0; g < 2000; ++g) {
      CountPass();
      DrawAndCommitPass([](int, int, std::uint8_t) {});
    }
  }
}

void Label(benchmark::State& state) {
  state.SetLabel(state.range(0) == FreshSoup ? "fresh soup" : "ash after 2000");
  state.SetItemsProcessed(state.iterations() * CellCount);
}

void BM_CountPass(benchmark::State& state) {
  Prepare(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CountPass();
    benchmark::ClobberMemory();
  }
  Label(state);
}

// Visits with a visitor that only counts. After the first call Cells holds
// the next generation and NextCells is unchanged, so every later call sees
// the same cells.
void BM_DrawAndCommitPass(benchmark::State& state) {
  Prepare(static_cast<int>(state.range(0)));
  CountPass();
  std::int64_t visits = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DrawAndCommitPass([&](int, int, std::uint8_t) { ++visits; }));
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(visits);
  Label(state);
}

void BM_Step(benchmark::State& state) {
  Prepare(static_cast<int>(state.range(0)));
  static TGrid start;
  std::memcpy(start, Cells, sizeof(Cells));
  for (auto _ : state) {
    CountPass();
    benchmark::DoNotOptimize(DrawAndCommitPass([](int, int, std::uint8_t) {}));
    state.PauseTiming();
    std::memcpy(Cells, start, sizeof(Cells));
    state.ResumeTiming();
  }
  Label(state);
}

void BM_ReferenceStep(benchmark::State& state) {
  Prepare(static_cast<int>(state.range(0)));
  static TGrid cells, next, start;
  std::memcpy(start, Cells, sizeof(Cells));
  std::int64_t visits = 0;
  for (auto _ : state) {
    std::memcpy(cells, start, sizeof(cells));
    ReferenceCountPass(cells, next);
    benchmark::DoNotOptimize(ReferenceDrawAndCommitPass(
        cells, next, [&](int, int, std::uint8_t) { ++visits; }));
  }
  Label(state);
}

BENCHMARK(BM_CountPass)->Arg(FreshSoup)->Arg(Ash);
BENCHMARK(BM_DrawAndCommitPass)->Arg(FreshSoup)->Arg(Ash);
BENCHMARK(BM_Step)->Arg(FreshSoup)->Arg(Ash);
BENCHMARK(BM_ReferenceStep)->Arg(FreshSoup)->Arg(Ash);

}  // namespace
