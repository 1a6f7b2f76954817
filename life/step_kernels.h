#pragma once
// The generation step's inner loops, written once over vectors of 16-bit
// lanes (one TCell a lane: Alive in the low byte, Neighbours in the
// high byte) and compiled once per instruction set. Everything here has
// internal linkage so that the copies compiled for different instruction
// sets never merge at link time. Internal to the life library.

#include <bit>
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

// Unaligned loads and stores of any vector type.
template <class Vector>
[[gnu::always_inline]] inline Vector LoadVector(const void* p) {
  Vector v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class Vector>
[[gnu::always_inline]] inline void StoreVector(void* p, Vector v) {
  std::memcpy(p, &v, sizeof v);
}
[[gnu::always_inline]] inline Lanes LoadLanes(const void* p) { return LoadVector<Lanes>(p); }

// 1 in each lane whose Alive byte is exactly 1, else 0.
[[gnu::always_inline]] inline Lanes LiveLanes(Lanes cells) {
  return reinterpret_cast<Lanes>((cells & 0x00FF) == 1) & 1;
}

unsigned char* GridBytes(CellGrid& grid) { return reinterpret_cast<unsigned char*>(&grid); }

// The byte offset of cell (col, row) in a grid.
constexpr std::size_t ChunkOffset(int col, int row) {
  return (static_cast<std::size_t>(col) * RowCount + static_cast<std::size_t>(row)) * 2;
}
constexpr std::size_t GridBytesTotal = sizeof(CellGrid);

// Calls f with a pointer to Size bytes at `offset` of the grid that may be
// read and written. Near the grid's end the bytes are staged in a buffer and
// only those inside the grid are copied back, so nothing beyond it is touched.
template <std::size_t Size, class F>
[[gnu::always_inline]] inline void WithChunk(unsigned char* grid, std::size_t offset, F&& f) {
  if (offset + Size <= GridBytesTotal) {
    f(grid + offset);
    return;
  }
  alignas(32) unsigned char staged[Size] = {};
  // Fewer than Size bytes remain; the bound is spelt out for the compiler.
  const std::size_t remaining = offset < GridBytesTotal ? GridBytesTotal - offset : 0;
  const std::size_t inside = remaining < Size ? remaining : Size;
  std::memcpy(staged, grid + offset, inside);
  f(staged);
  std::memcpy(grid + offset, staged, inside);
}

// The count works on one byte a cell: RowsPerChunk rows of a column at a
// time, read from 2 * RowsPerChunk bytes of the grid.
using Bytes = std::uint8_t __attribute__((vector_size(LaneBytes)));
constexpr int RowsPerChunk = LaneBytes;
constexpr int ByteChunksPerColumn = (RowCount + RowsPerChunk - 1) / RowsPerChunk;
// Per-row values of one column, row r at index r + 1, with dead rows above
// row 0 and below row MaxRow.
constexpr int PaddedColumn = 256;
static_assert(ByteChunksPerColumn * RowsPerChunk + 2 <= PaddedColumn);

[[gnu::always_inline]] inline Bytes LoadBytes(const void* p) { return LoadVector<Bytes>(p); }

// Byte vectors come in two orders. Cell order is row order, which the
// vertical sums need. Store order is what packing two halves gives and what
// interleaving back into cells takes: with AVX2 the middle two quarters of
// the register are swapped (packing and unpacking work within 128-bit halves);
// otherwise it is cell order. Lane-wise arithmetic works in either.
[[gnu::always_inline]] inline Bytes StoreToCellOrder(Bytes v) {
#if defined(__AVX2__)
  return reinterpret_cast<Bytes>(_mm256_permute4x64_epi64(reinterpret_cast<__m256i>(v), 0xD8));
#else
  return v;
#endif
}
// The swap is its own inverse.
[[gnu::always_inline]] inline Bytes CellToStoreOrder(Bytes v) { return StoreToCellOrder(v); }

// The Alive bytes of RowsPerChunk cells, in store order.
[[gnu::always_inline]] inline Bytes AliveBytes(const unsigned char* cells) {
  const Lanes low = LoadLanes(cells) & 0x00FF;
  const Lanes high = LoadLanes(cells + LaneBytes) & 0x00FF;
#if defined(__AVX2__)
  return reinterpret_cast<Bytes>(
      _mm256_packus_epi16(reinterpret_cast<__m256i>(low), reinterpret_cast<__m256i>(high)));
#elif defined(__SSE2__)
  return reinterpret_cast<Bytes>(
      _mm_packus_epi16(reinterpret_cast<__m128i>(low), reinterpret_cast<__m128i>(high)));
#else
  Bytes alive;
  for (int j = 0; j < LaneCount; ++j) {
    alive[j] = static_cast<std::uint8_t>(low[j]);
    alive[j + LaneCount] = static_cast<std::uint8_t>(high[j]);
  }
  return alive;
#endif
}

// Writes RowsPerChunk cells whose two bytes are given in store order.
[[gnu::always_inline]] inline void StoreCells(unsigned char* cells, Bytes first, Bytes second) {
#if defined(__AVX2__)
  const __m256i a = reinterpret_cast<__m256i>(first), b = reinterpret_cast<__m256i>(second);
  StoreVector(cells, reinterpret_cast<Bytes>(_mm256_unpacklo_epi8(a, b)));
  StoreVector(cells + LaneBytes, reinterpret_cast<Bytes>(_mm256_unpackhi_epi8(a, b)));
#elif defined(__SSE2__)
  const __m128i a = reinterpret_cast<__m128i>(first), b = reinterpret_cast<__m128i>(second);
  StoreVector(cells, reinterpret_cast<Bytes>(_mm_unpacklo_epi8(a, b)));
  StoreVector(cells + LaneBytes, reinterpret_cast<Bytes>(_mm_unpackhi_epi8(a, b)));
#else
  for (int j = 0; j < RowsPerChunk; ++j) {
    cells[2 * j] = first[j];
    cells[2 * j + 1] = second[j];
  }
#endif
}

// One column's Alive bytes as read (store order, chunk by chunk), its live
// flags (cell order, padded) and the vertical sums of three live flags (row
// above, the row, row below; store order, padded like the flags).
struct ColumnSums {
  alignas(32) std::uint8_t alive[ByteChunksPerColumn * RowsPerChunk];
  alignas(32) std::uint8_t live[PaddedColumn];
  alignas(32) std::uint8_t vertical[PaddedColumn];
};

[[gnu::always_inline]] inline void ExtractColumn(int col, ColumnSums& column) {
  unsigned char* cells = GridBytes(Cells);
  column.live[0] = 0;  // the dead row above row 0
  for (int k = 0; k < ByteChunksPerColumn; ++k) {
    WithChunk<2 * RowsPerChunk>(cells, ChunkOffset(col, k * RowsPerChunk), [&](unsigned char* p) {
      const Bytes alive = AliveBytes(p);
      StoreVector(column.alive + k * RowsPerChunk, alive);
      StoreVector(column.live + 1 + k * RowsPerChunk,
                 StoreToCellOrder(reinterpret_cast<Bytes>(alive == 1)) & 1);
    });
  }
  // The last chunk ran past row MaxRow into the next column: those rows are dead.
  std::memset(column.live + 1 + RowCount, 0, PaddedColumn - 1 - RowCount);
}

// Run a column after its flags were stored: the shifted loads straddle the
// flags' stores, which cannot be forwarded while they are still in flight.
[[gnu::always_inline]] inline void SumColumn(ColumnSums& column) {
  for (int k = 0; k < ByteChunksPerColumn; ++k) {
    const std::uint8_t* p = column.live + k * RowsPerChunk;
    StoreVector(column.vertical + 1 + k * RowsPerChunk,
               CellToStoreOrder(LoadBytes(p) + LoadBytes(p + 1) + LoadBytes(p + 2)));
  }
}

// No inline function with external linkage may be used below: a copy compiled
// for a wider instruction set could be picked by the linker for every caller.

// Stores the counts of column col into Cells, keeping its Alive bytes, and
// its fate into NextCells (with the counts beside it, where nothing reads
// them). The last chunk also rewrites the first rows of the next column:
// there it writes back the Alive bytes it read and leaves values that the
// next column's own pass overwrites.
[[gnu::always_inline]] inline void StoreColumn(int col, const ColumnSums& left,
                                               const ColumnSums& here, const ColumnSums& right) {
  unsigned char* cells = GridBytes(Cells);
  unsigned char* next = GridBytes(NextCells);
  for (int k = 0; k < ByteChunksPerColumn; ++k) {
    const int at = 1 + k * RowsPerChunk;
    const Bytes alive = LoadBytes(here.alive + k * RowsPerChunk);
    // All ones in a live cell's lane: adding it takes the cell itself out.
    const Bytes self = reinterpret_cast<Bytes>(alive == 1);
    const Bytes n = LoadBytes(left.vertical + at) + LoadBytes(here.vertical + at) +
                    LoadBytes(right.vertical + at) + self;
    const Bytes fate = reinterpret_cast<Bytes>((n == 3) | ((n == 2) & self)) & 1;
    const std::size_t offset = ChunkOffset(col, k * RowsPerChunk);
    WithChunk<2 * RowsPerChunk>(cells, offset, [&](unsigned char* p) { StoreCells(p, alive, n); });
    WithChunk<2 * RowsPerChunk>(next, offset, [&](unsigned char* p) { StoreCells(p, fate, n); });
  }
}

void VectorCountPass() {
  // Column c lives in slot (c + 1) % 4; column -1 is all dead. Each column's
  // flags are extracted two columns ahead of its counts and summed one ahead.
  ColumnSums columns[4];
  std::memset(&columns, 0, sizeof columns);
  const auto slot = [&](int c) -> ColumnSums& { return columns[(c + 1) % 4]; };
  static_assert(MaxCol >= 1);
  ExtractColumn(0, slot(0));
  ExtractColumn(1, slot(1));
  SumColumn(slot(0));
  for (int col = 0; col <= MaxCol; ++col) {
    if (col + 2 <= MaxCol) ExtractColumn(col + 2, slot(col + 2));
    if (col + 1 <= MaxCol) {
      SumColumn(slot(col + 1));
    } else {
      std::memset(slot(col + 1).vertical, 0, sizeof slot(col + 1).vertical);
    }
    StoreColumn(col, slot(col - 1), slot(col), slot(col + 1));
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
      StoreVector(c + v, (LoadLanes(c + v) & 0xFF00) | (LoadLanes(n + v) & 0x00FF));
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

// The indices of the set bits, in order. With a population count
// instruction, bits are taken eight at a time whether or not that many are
// left (the extra entries land past the word's last one and are overwritten
// or ignored), so a word branches once for every eight of its cells rather
// than for each: most words of a settled grid hold fewer than eight.
int VectorListLiveCells(const std::uint32_t* mask, int first, int words, std::uint16_t* list) {
  int n = 0;
  for (int w = first; w < first + words; ++w) {
    std::uint64_t bits = mask[2 * w] | (static_cast<std::uint64_t>(mask[2 * w + 1]) << 32);
    const unsigned base = static_cast<unsigned>(w) * 64;
#if defined(__POPCNT__)
    constexpr int Group = 8;
    static_assert(Group <= ListSlack);
    const int count = __builtin_popcountll(bits);
    std::uint16_t* out = list + n;
    int k = 0;
    do {
      for (int j = 0; j < Group; ++j) {
        out[k + j] = static_cast<std::uint16_t>(base + static_cast<unsigned>(std::countr_zero(bits)));
        bits &= bits - 1;
      }
      k += Group;
    } while (k < count);
    n += count;
#else
    for (; bits != 0; bits &= bits - 1) {
      list[n++] = static_cast<std::uint16_t>(base + static_cast<unsigned>(std::countr_zero(bits)));
    }
#endif
  }
  return n;
}

}  // namespace
