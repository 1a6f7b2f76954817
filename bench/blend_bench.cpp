// BlendRect on a window-sized surface (546 x 430, a framed window's size):
// one 2 x 2 square, as DrawCell draws a cell, and a whole fresh-soup frame of
// 27,000 squares after a clear, through BlendRect and through each blend path.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/error.h"
#include "surface/ABitmap.h"

namespace {

constexpr int SurfaceWidth = 546, SurfaceHeight = 430;
constexpr int Columns = 271, Rows = 201;
constexpr int FrameCells = 27000;
constexpr platform::Colour CellColour = platform::RGB(0, 255, 255);

struct Square {
  std::int32_t X, Y;
  std::uint8_t Alpha;
};

// 27,000 distinct cells of the 271 x 201 grid, chosen at random (fixed
// seed), in the draw pass's order (column by column, rows fastest), each with
// the opacity its live-neighbour count gives: (n * 200) mod 256.
std::vector<Square> FreshSoupFrame() {
  std::vector<int> cells(Columns * Rows);
  std::iota(cells.begin(), cells.end(), 0);
  std::mt19937 random(12345);
  std::shuffle(cells.begin(), cells.end(), random);
  cells.resize(FrameCells);
  std::sort(cells.begin(), cells.end());
  std::vector<bool> live(Columns * Rows, false);
  for (const int cell : cells) live[cell] = true;
  std::vector<Square> squares;
  for (const int cell : cells) {
    const int col = cell / Rows, row = cell % Rows;
    int n = 0;
    for (int dc = -1; dc <= 1; ++dc) {
      for (int dr = -1; dr <= 1; ++dr) {
        const int c = col + dc, r = row + dr;
        if ((dc != 0 || dr != 0) && c >= 0 && c < Columns && r >= 0 && r < Rows)
          n += live[c * Rows + r];
      }
    }
    squares.push_back({2 * col, 2 * row, static_cast<std::uint8_t>(n * 200)});
  }
  return squares;
}

void MakeSurface(TABitmap& surface) {
  surface.SetWidth(SurfaceWidth);
  surface.SetHeight(SurfaceHeight);
}

// As ClearFrame clears the BackBuffer.
void ClearToBlack(TABitmap& surface) {
  surface.Canvas().Brush.Color = platform::RGB(0, 0, 0);
  surface.Canvas().FillRect({0, 0, surface.Width(), surface.Height()});
}

// One 2 x 2 square per call, walking the cells so that every call lands
// somewhere new; items per second are BlendRect calls per second.
void BM_BlendRect2x2(benchmark::State& state) {
  TABitmap surface;
  MakeSurface(surface);
  const std::vector<Square> squares = FreshSoupFrame();
  std::size_t next = 0;
  for (auto _ : state) {
    const Square& s = squares[next];
    surface.BlendRect(s.X, s.Y, 2, 2, CellColour, s.Alpha);
    next = next + 1 == squares.size() ? 0 : next + 1;
  }
  benchmark::DoNotOptimize(surface.PixelData());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BlendRect2x2);

// Clears a surface, then blends every square of a fresh-soup frame with
// blend(surface, square), as often as the benchmark asks.
template <class Blend>
void TimeFreshSoupFrame(benchmark::State& state, Blend blend) {
  TABitmap surface;
  MakeSurface(surface);
  const std::vector<Square> squares = FreshSoupFrame();
  for (auto _ : state) {
    ClearToBlack(surface);
    for (const Square& s : squares) blend(surface, s);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(squares.size()));
}

// ClearFrame then DrawCell for every live cell: the drawing half of a tick.
void BM_FreshSoupFrame(benchmark::State& state) {
  TimeFreshSoupFrame(state, [](TABitmap& surface, const Square& s) {
    surface.BlendRect(s.X, s.Y, 2, 2, CellColour, s.Alpha);
  });
}
BENCHMARK(BM_FreshSoupFrame)->Unit(benchmark::kMicrosecond);

// The same frame through each path of the build (argument: the path's place
// in AvailableBlendPaths()), to show what each costs against the reference.
void BM_FreshSoupFrameVia(benchmark::State& state) {
  const BlendPath path = AvailableBlendPaths()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(BlendPathName(path));
  UseBlendPath(path);
  TimeFreshSoupFrame(state, [](TABitmap& surface, const Square& s) {
    surface.BlendRect(s.X, s.Y, 2, 2, CellColour, s.Alpha);
  });
  UseBlendPath(AvailableBlendPaths().back());
}
BENCHMARK(BM_FreshSoupFrameVia)
    ->DenseRange(0, static_cast<int>(AvailableBlendPaths().size()) - 1)
    ->Unit(benchmark::kMicrosecond);

// The clear alone, and a bare memset of the same bytes: the floor of a frame.
void BM_ClearFrame(benchmark::State& state) {
  TABitmap surface;
  MakeSurface(surface);
  for (auto _ : state) {
    ClearToBlack(surface);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClearFrame)->Unit(benchmark::kMicrosecond);

void BM_MemsetFrame(benchmark::State& state) {
  TABitmap surface;
  MakeSurface(surface);
  for (auto _ : state) {
    std::memset(surface.PixelData(), 0,
                static_cast<std::size_t>(surface.Stride()) * surface.Height());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemsetFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
