// The generation step on a fresh 50% soup and on the ash that a soup leaves
// after 2,000 generations. Items are cell updates.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "life/random.h"
#include "life/step.h"
#include "life/step_paths.h"
#include "tests/reference/reference_step.h"

namespace {

enum Start { FreshSoup = 0, Ash = 1 };

// range(0): the start; range(1), where given: the step path.
bool PreparePath(benchmark::State& state) {
  if (state.range(1) >= 0 && !UseStepPath(static_cast<StepPath>(state.range(1)))) {
    state.SkipWithError("step path not available on this processor");
    return false;
  }
  return true;
}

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
  std::string label = state.range(0) == FreshSoup ? "fresh soup" : "ash after 2000";
  if (state.range(1) >= 0) label += std::string(", ") + StepPathName(static_cast<StepPath>(state.range(1)));
  state.SetLabel(label);
  state.SetItemsProcessed(state.iterations() * CellCount);
}

void BM_CountPass(benchmark::State& state) {
  if (!PreparePath(state)) return;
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
  if (!PreparePath(state)) return;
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
  if (!PreparePath(state)) return;
  Prepare(static_cast<int>(state.range(0)));
  static CellGrid start;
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
  static CellGrid cells, next, start;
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

constexpr int Scalar = static_cast<int>(StepPath::Scalar);
constexpr int Avx2 = static_cast<int>(StepPath::Avx2);
BENCHMARK(BM_CountPass)->ArgsProduct({{FreshSoup, Ash}, benchmark::CreateDenseRange(Scalar, Avx2, 1)});
BENCHMARK(BM_DrawAndCommitPass)
    ->ArgsProduct({{FreshSoup, Ash}, benchmark::CreateDenseRange(Scalar, Avx2, 1)});
BENCHMARK(BM_Step)->ArgsProduct({{FreshSoup, Ash}, benchmark::CreateDenseRange(Scalar, Avx2, 1)});
BENCHMARK(BM_ReferenceStep)->ArgsProduct({{FreshSoup, Ash}, {-1}});

}  // namespace
