#pragma once
// One generation of B3/S23 in two passes over the whole grid.
//   CountPass: stores every cell's live-neighbour count in Cells and decides
//     NextCells (born with 3, survives with 2 or 3, otherwise dead).
//   DrawAndCommitPass: hands each live cell of the generation on show to a
//     visitor, column by column and rows fastest, with the count just stored,
//     and copies NextCells into Cells.
// Run them back to back; the second relies on what the first wrote.

#include <bit>
#include <cstdint>

#include "life/grid.h"

void CountPass();

// Records which cells of Cells are live (bit i % 32 of word i / 32 for the
// column-major cell i) into mask[0 .. LiveMaskWords - 1], then copies
// NextCells' Alive bytes into Cells.
constexpr int LiveMaskWords = CellCount / 32 + 1;
void LiveMaskAndCommit(std::uint32_t* mask);

// Writes the indices of the set bits of 64-bit mask words [first, first +
// words) (word w is mask[2w] | mask[2w + 1] << 32; bit b of word w is cell
// 64w + b) into list in increasing order and returns how many there are.
// list needs room for 64 * words + ListSlack entries: up to ListSlack past the
// last one may be overwritten.
constexpr int ListSlack = 8;
int ListLiveCells(const std::uint32_t* mask, int first, int words, std::uint16_t* list);
// Whether the active path lists cells with a branch per word rather than one
// per cell, so that listing them and then visiting them in one plain loop
// beats visiting them while walking the bits (which mispredicts the end of
// nearly every word, but overlaps that with the visitor's work).
bool ListingLiveCellsPays();

namespace step_detail {

// The set bits of a word, counted in registers: the baseline instruction set
// has no population count instruction, and std::popcount would become a
// library call per word.
constexpr int CountSetBits(std::uint64_t v) {
  v = v - ((v >> 1) & 0x5555555555555555u);
  v = (v & 0x3333333333333333u) + ((v >> 2) & 0x3333333333333333u);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<int>((v * 0x0101010101010101u) >> 56);
}

}  // namespace step_detail

// visit(col, row, neighbours) is called once for every live cell, in
// column-major order; returns how many there were. The visitor is a template
// parameter so that the compiler can inline it: it runs up to 54,471 times a
// generation. The grid is committed before the first visit, so the visitor
// must not read the Alive bytes (the counts it is given are unchanged).
template <class Visitor>
std::int32_t DrawAndCommitPass(Visitor&& visit) {
  static_assert(CellCount < 65536, "cell indices fit 16 bits");
  constexpr int Words64 = (LiveMaskWords + 1) / 2;
  std::uint32_t mask[2 * Words64];
  mask[2 * Words64 - 1] = 0;
  LiveMaskAndCommit(mask);

  // Cell i's count is byte 2i + 1 of the grid.
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&Cells);
  const auto visitCell = [&](int i) {
    const int col = i / RowCount;
    const int row = i - col * RowCount;
    visit(col, row, bytes[2 * i + 1]);
  };
  std::int32_t LiveCount = 0;
  if (ListingLiveCellsPays()) {
    constexpr int BlockWords = 32;
    std::uint16_t list[BlockWords * 64 + ListSlack];
    for (int w = 0; w < Words64; w += BlockWords) {
      const int words = Words64 - w < BlockWords ? Words64 - w : BlockWords;
      const int count = ListLiveCells(mask, w, words, list);
      LiveCount += count;
      for (int k = 0; k < count; ++k) visitCell(list[k]);
    }
    return LiveCount;
  }
  for (int w = 0; w < Words64; ++w) {
    std::uint64_t bits = mask[2 * w] | (static_cast<std::uint64_t>(mask[2 * w + 1]) << 32);
    LiveCount += step_detail::CountSetBits(bits);
    for (; bits != 0; bits &= bits - 1) visitCell(w * 64 + std::countr_zero(bits));
  }
  return LiveCount;
}
