#pragma once
// The generation step's inner loops, written once over vectors of 16-bit
// lanes (one TCell a lane: Alive in the low byte, Neighbours in the
// high byte) and compiled once per instruction set. Everything here has
// internal linkage so that the copies compiled for different instruction
// sets never merge at link time. Internal to the life library.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "life/grid.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

// As wide as the instruction set's registers: 16 lanes with AVX2, 8 otherwise.
#if defined(__AVX2__)
constexpr int LaneBytes = 32;
#else
constexpr int LaneBytes = 16;
#endif
using Lanes = std::uint16_t __attribute__((vector_size(LaneBytes)));
constexpr int LaneCount = LaneBytes / 2;

// Rows per column rounded up to whole vectors (rows 0 to 207 either way).
constexpr int ChunksPerColumn = (RowCount + LaneCount - 1) / LaneCount;
// A column of per-row values with a dead row above row 0 (index 0) and dead
// rows below row MaxRow: row r lives at index r + 1.
constexpr int PaddedRows = 224;
static_assert(ChunksPerColumn * LaneCount + 2 <= PaddedRows);

[[gnu::always_inline]] inline Lanes LoadLanes(const void* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
[[gnu::always_inline]] inline void StoreLanes(void* p, Lanes v) { std::memcpy(p, &v, sizeof v); }

// 1 in each lane whose Alive byte is exactly 1, else 0.
[[gnu::always_inline]] inline Lanes LiveLanes(Lanes cells) {
  return reinterpret_cast<Lanes>((cells & 0x00FF) == 1) & 1;
}

unsigned char* GridBytes(TGrid& grid) { return reinterpret_cast<unsigned char*>(&grid); }

// The byte offset of chunk k of column col in a grid.
constexpr std::size_t ChunkOffset(int col, int k) {
  return (static_cast<std::size_t>(col) * RowCount + static_cast<std::size_t>(k) * LaneCount) * 2;
}
constexpr std::size_t GridBytesTotal = sizeof(TGrid);

// Calls f with a pointer to LaneBytes bytes at `offset` of the grid that may be
// read and written. Near the grid's end the bytes are staged in a buffer and
// only those inside the grid are copied back, so nothing beyond it is touched.
template <class F>
[[gnu::always_inline]] inline void WithChunk(unsigned char* grid, std::size_t offset, F&& f) {
  if (offset + LaneBytes <= GridBytesTotal) {
    f(grid + offset);
    return;
  }
  alignas(32) unsigned char staged[LaneBytes] = {};
  // Fewer than LaneBytes remain; the bound is spelt out for the compiler.
  const std::size_t remaining = offset < GridBytesTotal ? GridBytesTotal - offset : 0;
  const std::size_t inside = remaining < LaneBytes ? remaining : LaneBytes;
  std::memcpy(staged, grid + offset, inside);
  f(staged);
  std::memcpy(grid + offset, staged, inside);
}

// Live flags of one column into a padded buffer, then the vertical sums of
// three (row above, the row, row below) into another.
[[gnu::always_inline]] inline void LoadColumn(int col, std::uint16_t* live, std::uint16_t* vertical) {
  unsigned char* cells = GridBytes(Cells);
  for (int k = 0; k < ChunksPerColumn; ++k) {
    WithChunk(cells, ChunkOffset(col, k), [&](unsigned char* p) {
      StoreLanes(live + 1 + k * LaneCount, LiveLanes(LoadLanes(p)));
    });
  }
  // The last chunk ran past row MaxRow into the next column: those rows are dead.
  std::memset(live + 1 + RowCount, 0, (PaddedRows - 1 - RowCount) * sizeof(std::uint16_t));
  for (int k = 0; k < ChunksPerColumn; ++k) {
    const std::uint16_t* p = live + k * LaneCount;
    StoreLanes(vertical + 1 + k * LaneCount, LoadLanes(p) + LoadLanes(p + 1) + LoadLanes(p + 2));
  }
}

// No inline function with external linkage may be used below: a copy compiled
// for a wider instruction set could be picked by the linker for every caller.

// Stores the counts of column col into Cells and its fate into NextCells.
// The last chunk also rewrites the first rows of the next column: there it
// keeps every Alive byte of Cells and leaves values that the next column's
// own pass overwrites.
[[gnu::always_inline]] inline void StoreColumn(int col, const std::uint16_t* left,
                                               const std::uint16_t* here,
                                               const std::uint16_t* right,
                                               const std::uint16_t* live) {
  unsigned char* cells = GridBytes(Cells);
  unsigned char* next = GridBytes(NextCells);
  for (int k = 0; k < ChunksPerColumn; ++k) {
    const int at = 1 + k * LaneCount;
    const Lanes self = LoadLanes(live + at);
    const Lanes n = LoadLanes(left + at) + LoadLanes(here + at) + LoadLanes(right + at) - self;
    const Lanes fate =
        reinterpret_cast<Lanes>((n == 3) | ((n == 2) & (self == 1))) & 1;
    WithChunk(cells, ChunkOffset(col, k), [&](unsigned char* p) {
      StoreLanes(p, (LoadLanes(p) & 0x00FF) | static_cast<Lanes>(n << 8));
    });
    WithChunk(next, ChunkOffset(col, k), [&](unsigned char* p) {
      StoreLanes(p, (LoadLanes(p) & 0xFF00) | fate);
    });
  }
}

void VectorCountPass() {
  alignas(32) std::uint16_t live[3][PaddedRows] = {};
  alignas(32) std::uint16_t vertical[3][PaddedRows] = {};
  // Slots rotate: left, here, right. Column -1 is all dead.
  int left = 0, here = 1, right = 2;
  LoadColumn(0, live[here], vertical[here]);
  for (int col = 0; col <= MaxCol; ++col) {
    if (col < MaxCol) {
      LoadColumn(col + 1, live[right], vertical[right]);
    } else {
      std::memset(live[right], 0, sizeof live[right]);
      std::memset(vertical[right], 0, sizeof vertical[right]);
    }
    StoreColumn(col, vertical[left], vertical[here], vertical[right], live[here]);
    const int oldLeft = left;
    left = here;
    here = right;
    right = oldLeft;
  }
}

// The live bits of 32 consecutive cells (64 bytes), cell j at bit j.
[[gnu::always_inline]] inline std::uint32_t LiveBits32(const unsigned char* cells) {
#if defined(__AVX2__)
  const __m256i a = reinterpret_cast<__m256i>(LiveLanes(LoadLanes(cells)));
  const __m256i b = reinterpret_cast<__m256i>(LiveLanes(LoadLanes(cells + LaneBytes)));
  // Packing works within 128-bit halves; the permute restores cell order.
  const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi16(a, b), 0xD8);
  return static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(packed, _mm256_set1_epi8(1))));
#elif defined(__SSE2__)
  std::uint32_t bits = 0;
  for (int half = 0; half < 2; ++half) {
    const unsigned char* p = cells + half * 32;
    const __m128i a = reinterpret_cast<__m128i>(LiveLanes(LoadLanes(p)));
    const __m128i b = reinterpret_cast<__m128i>(LiveLanes(LoadLanes(p + 16)));
    const __m128i packed = _mm_packs_epi16(a, b);
    bits |= static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(packed, _mm_set1_epi8(1))))
            << (16 * half);
  }
  return bits;
#else
  std::uint32_t bits = 0;
  for (int j = 0; j < 32; ++j) bits |= static_cast<std::uint32_t>(cells[2 * j] == 1) << j;
  return bits;
#endif
}

// Records which cells are live, then copies NextCells' Alive bytes into
// Cells, keeping every Neighbours byte.
void VectorLiveMaskAndCommit(std::uint32_t* mask) {
  unsigned char* cells = GridBytes(Cells);
  const unsigned char* next = GridBytes(NextCells);
  constexpr int Block = 32;  // cells per mask word
  constexpr int FullWords = CellCount / Block;
  for (int w = 0; w < FullWords; ++w) {
    unsigned char* c = cells + static_cast<std::size_t>(w) * Block * 2;
    const unsigned char* n = next + static_cast<std::size_t>(w) * Block * 2;
    mask[w] = LiveBits32(c);
    for (int v = 0; v < Block * 2; v += LaneBytes) {
      StoreLanes(c + v, (LoadLanes(c + v) & 0xFF00) | (LoadLanes(n + v) & 0x00FF));
    }
  }
  std::uint32_t tail = 0;
  for (int i = FullWords * Block; i < CellCount; ++i) {
    unsigned char& alive = cells[static_cast<std::size_t>(i) * 2];
    if (alive == 1) tail |= 1u << (i - FullWords * Block);
    alive = next[static_cast<std::size_t>(i) * 2];
  }
  mask[FullWords] = tail;
}

}  // namespace
