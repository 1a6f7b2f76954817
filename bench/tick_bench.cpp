// The computing part of one tick (CountPass, DrawAndCommitPass sorting the
// live cells into bands of rows, ClearAndDrawFrame) into a BackBuffer of a
// framed window's size, 546 x 430, over the first 1,000 generations of five
// fresh soups; beside it the step alone (CountPass, DrawAndCommitPass with a
// visitor that does nothing), the tick as it was before the one sweep
// (ClearFrame, CountPass, DrawAndCommitPass with DrawCell), the plain tick
// (the literal step and a byte-at-a-time blend) and one memset of the
// BackBuffer, the floor of a frame that is cleared every tick; the share of
// the cells whose square looks different from one frame to the next; and
// the step, the tick and the memset each after a 100 ms sleep, as the
// program meets them.
//
// Items are generations; the time of one generation is the iteration time
// divided by 1,000 (reported as the counter ns_per_generation).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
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

std::int32_t StepGeneration() {
  CountPass();
  return DrawAndCommitPass([](int, int, std::uint8_t) {});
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
void BM_Step(benchmark::State& state) { TickOf<StepGeneration>(state); }
void BM_ClearThenBlendTick(benchmark::State& state) { TickOf<ClearThenBlendGeneration>(state); }

// The share of the cells whose square looks different from the last frame
// (its cell born or dead, or its count's opacity another), over all 1,000
// generations and over the mature soup of generations 100 to 999: what a
// tick that wrote only changed squares would write. range(0): the soup.
void BM_ChangedShare(benchmark::State& state) {
  MakeBackBuffer();
  UseStepPath(AvailableStepPaths().back());
  static std::uint8_t shown[ColumnCount][RowCount];
  double all = 0, mature = 0;
  for (auto _ : state) {
    Seed(Soups[state.range(0)]);
    std::memset(shown, 0, sizeof shown);  // a black picture
    all = mature = 0;
    for (int g = 0; g < Generations; ++g) {
      CountPass();
      int changed = 0;
      for (int col = 0; col <= MaxCol; ++col) {
        for (int row = 0; row <= MaxRow; ++row) {
          const std::uint8_t look = IsLive(Cells[col][row]) ? CellAlpha(Cells[col][row].Neighbours) : 0;
          changed += look != shown[col][row];
          shown[col][row] = look;
        }
      }
      SweptGeneration();
      const double share = static_cast<double>(changed) / CellCount;
      all += share;
      if (g >= 100) mature += share;
    }
  }
  state.counters["changed_share"] = all / Generations;
  state.counters["changed_share_100_999"] = mature / (Generations - 100);
}

// After each 100 ms sleep, as in the program: the step alone and the tick
// from the same grids, and a memset of a frame-sized buffer, each after a
// sleep of its own, over 20 generations from generation range(1) of soup
// range(0).
void BM_AfterSleep(benchmark::State& state) {
  constexpr int SleptGenerations = 20;
  MakeBackBuffer();
  UseStepPath(AvailableStepPaths().back());
  static std::vector<std::uint8_t> frame(static_cast<std::size_t>(BackBuffer->Stride()) * BackBuffer->Height());
  static CellGrid savedCells, savedNext;
  std::chrono::nanoseconds step{0}, tick{0}, memset{0};
  std::int64_t live = 0;
  const auto timed = [&](auto&& work, std::chrono::nanoseconds& spent) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto start = std::chrono::steady_clock::now();
    work();
    benchmark::ClobberMemory();
    spent += std::chrono::steady_clock::now() - start;
  };
  for (auto _ : state) {
    Seed(Soups[state.range(0)]);
    for (int g = 0; g < state.range(1); ++g) SweptGeneration();
    for (int g = 0; g < SleptGenerations; ++g) {
      std::memcpy(savedCells, Cells, sizeof(CellGrid));
      std::memcpy(savedNext, NextCells, sizeof(CellGrid));
      timed([&] { live += StepGeneration(); }, step);
      std::memcpy(Cells, savedCells, sizeof(CellGrid));
      std::memcpy(NextCells, savedNext, sizeof(CellGrid));
      timed([&] { live += SweptGeneration(); }, tick);
      timed([&] { std::memset(frame.data(), static_cast<int>(live), frame.size()); }, memset);
    }
  }
  benchmark::DoNotOptimize(live);
  const double generations = static_cast<double>(state.iterations()) * SleptGenerations;
  const auto us = [&](std::chrono::nanoseconds t) {
    return std::chrono::duration<double, std::micro>(t).count() / generations;
  };
  state.counters["step_us"] = us(step);
  state.counters["tick_us"] = us(tick);
  state.counters["memset_us"] = us(memset);
}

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
BENCHMARK(BM_Step)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 4, 1), {Vector, Avx2}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangedShare)->DenseRange(0, 4, 1)->Iterations(1);
BENCHMARK(BM_AfterSleep)->ArgsProduct({benchmark::CreateDenseRange(0, 4, 1), {0, 200}})->Iterations(1);
BENCHMARK(BM_ClearThenBlendTick)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 4, 1), {Avx2}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdSweepBesideClearThenBlend)->DenseRange(0, 4, 1)->Iterations(3);
BENCHMARK(BM_ReferenceTick)->DenseRange(0, 4, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemsetBackBuffer)->Unit(benchmark::kMillisecond);

}  // namespace
