// The computing part of one tick (CountPass, DrawAndCommitPass sorting the
// live cells into bands of rows, ClearAndDrawFrame) into a BackBuffer of a
// framed window's size, 546 x 430, over the first 1,000 generations of five
// fresh soups; beside it the tick as it was before the one sweep
// (ClearFrame, CountPass, DrawAndCommitPass with DrawCell), the plain tick
// (the literal step and a byte-at-a-time blend) and one memset of the
// BackBuffer, the floor of a frame that is cleared every tick.
//
// Items are generations; the time of one generation is the iteration time
// divided by 1,000 (reported as the counter ns_per_generation).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "app/Unit1.h"
#include "app/frame.h"
#include "app/frame_bands.h"
#include "life/random.h"
#include "life/step.h"
#include "life/step_paths.h"
#include "tests/reference/reference_step.h"

namespace {

constexpr int Generations = 1000;
constexpr std::uint32_t Soups[] = {1u, 12345678u, 43210987u, 55555555u, 86399999u};

void MakeBackBuffer() {
  if (BackBuffer) return;
  BackBuffer = std::make_unique<TABitmap>();
  BackBuffer->SetWidth(546);
  BackBuffer->SetHeight(430);
}

void Seed(std::uint32_t soup) {
  std::memset(Cells, 0, sizeof(Cells));
  std::memset(NextCells, 0, sizeof(NextCells));
  RandomState = soup;
  SeedGrid();
}

void Report(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * Generations);
  state.counters["ns_per_generation"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * Generations,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The one-sweep tick and the tick before it.
std::int32_t SweptGeneration() {
  static FrameBands bands;
  CountPass();
  bands.Clear();
  const std::int32_t live =
      DrawAndCommitPass([](int col, int row, std::uint8_t n) { bands.Add(col, row, n); });
  ClearAndDrawFrame(bands);
  return live;
}

std::int32_t ClearThenBlendGeneration() {
  ClearFrame();
  CountPass();
  return DrawAndCommitPass([](int col, int row, std::uint8_t n) { DrawCell(col, row, n); });
}

// range(0): the soup; range(1): the step path.
template <std::int32_t (*Generation)()>
void TickOf(benchmark::State& state) {
  MakeBackBuffer();
  if (!UseStepPath(static_cast<StepPath>(state.range(1)))) {
    state.SkipWithError("step path not available on this processor");
    return;
  }
  std::int64_t live = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Seed(Soups[state.range(0)]);
    state.ResumeTiming();
    for (int g = 0; g < Generations; ++g) live += Generation();
    benchmark::DoNotOptimize(BackBuffer->PixelData());
  }
  benchmark::DoNotOptimize(live);
  state.SetLabel(StepPathName(static_cast<StepPath>(state.range(1))));
  Report(state);
}

void BM_Tick(benchmark::State& state) { TickOf<SweptGeneration>(state); }
void BM_ClearThenBlendTick(benchmark::State& state) { TickOf<ClearThenBlendGeneration>(state); }

// As the program meets it: after each 100 ms wait the frame and the grids
// have left the caches. Before each generation, untimed, 64 MiB are
// written (twice the last-level cache of the machine the figures were taken
// on); then the generation is drawn both ways from the same grids, each
// after its own eviction, so that both meet the same machine at nearly the
// same moment. range(0): the soup.
void BM_ColdSweepBesideClearThenBlend(benchmark::State& state) {
  constexpr int ColdGenerations = 100;
  MakeBackBuffer();
  UseStepPath(AvailableStepPaths().back());
  static std::vector<std::uint8_t> evict(std::size_t{64} << 20);
  static CellGrid savedCells, savedNext;
  std::chrono::nanoseconds swept{0}, clearThenBlend{0};
  std::int64_t live = 0;
  const auto timed = [&](std::int32_t (*generation)(), std::chrono::nanoseconds& spent) {
    std::memset(evict.data(), static_cast<int>(live), evict.size());
    benchmark::ClobberMemory();
    const auto start = std::chrono::steady_clock::now();
    live += generation();
    benchmark::ClobberMemory();
    spent += std::chrono::steady_clock::now() - start;
  };
  for (auto _ : state) {
    Seed(Soups[state.range(0)]);
    for (int g = 0; g < ColdGenerations; ++g) {
      std::memcpy(savedCells, Cells, sizeof(CellGrid));
      std::memcpy(savedNext, NextCells, sizeof(CellGrid));
      timed(ClearThenBlendGeneration, clearThenBlend);
      std::memcpy(Cells, savedCells, sizeof(CellGrid));
      std::memcpy(NextCells, savedNext, sizeof(CellGrid));
      timed(SweptGeneration, swept);
    }
  }
  benchmark::DoNotOptimize(live);
  const double generations = static_cast<double>(state.iterations()) * ColdGenerations;
  state.counters["swept_us"] = std::chrono::duration<double, std::micro>(swept).count() / generations;
  state.counters["clear_then_blend_us"] =
      std::chrono::duration<double, std::micro>(clearThenBlend).count() / generations;
}

// The literal step with a byte-at-a-time blend: the baseline.
void BM_ReferenceTick(benchmark::State& state) {
  MakeBackBuffer();
  UseBlendPath(BlendPath::Reference);
  static CellGrid cells, next;
  for (auto _ : state) {
    state.PauseTiming();
    Seed(Soups[state.range(0)]);
    std::memcpy(cells, Cells, sizeof(cells));
    state.ResumeTiming();
    for (int g = 0; g < Generations; ++g) {
      ClearFrame();
      ReferenceCountPass(cells, next);
      ReferenceDrawAndCommitPass(cells, next, [](int col, int row, std::uint8_t n) {
        BackBuffer->BlendRect(col * CellW, row * CellH, 2, 2, CellColour, CellAlpha(n));
      });
    }
    benchmark::DoNotOptimize(BackBuffer->PixelData());
  }
  UseBlendPath(AvailableBlendPaths().back());
  Report(state);
}

// One memset of the BackBuffer per generation.
void BM_MemsetBackBuffer(benchmark::State& state) {
  MakeBackBuffer();
  const std::size_t bytes = static_cast<std::size_t>(BackBuffer->Stride()) * BackBuffer->Height();
  for (auto _ : state) {
    for (int g = 0; g < Generations; ++g) {
      std::memset(BackBuffer->PixelData(), 0, bytes);
      benchmark::ClobberMemory();
    }
  }
  Report(state);
}

constexpr int Vector = static_cast<int>(StepPath::Vector);
constexpr int Avx2 = static_cast<int>(StepPath::Avx2);
BENCHMARK(BM_Tick)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 4, 1), {Vector, Avx2}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearThenBlendTick)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 4, 1), {Avx2}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdSweepBesideClearThenBlend)->DenseRange(0, 4, 1)->Iterations(3);
BENCHMARK(BM_ReferenceTick)->DenseRange(0, 4, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemsetBackBuffer)->Unit(benchmark::kMillisecond);

}  // namespace
