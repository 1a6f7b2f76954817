// Listing the set bits of a live mask: every step path against a plain
// reading of the bits, on masks that exercise the word and block edges.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "life/step.h"
#include "life/step_paths.h"

namespace {

constexpr int Words = 6;  // 64-bit words listed at once
constexpr std::uint16_t Untouched = 0xBEEF;

std::vector<std::uint16_t> SetBitsOf(const std::vector<std::uint32_t>& mask, int first, int words) {
  std::vector<std::uint16_t> indices;
  for (int i = first * 64; i < (first + words) * 64; ++i) {
    if ((mask[i / 32] >> (i % 32)) & 1u) indices.push_back(static_cast<std::uint16_t>(i));
  }
  return indices;
}

struct MaskCase {
  const char* name;
  std::vector<std::uint32_t> mask;  // 2 * (Words + 1) words: one 64-bit word before the listed ones
};

void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::uint32_t> Repeated(std::uint32_t word) {
  return std::vector<std::uint32_t>(2 * (Words + 1), word);
}

std::vector<std::uint32_t> Counted(std::initializer_list<int> bitsPerWord) {
  // Listed word w gets its top bitsPerWord[w] bits set.
  std::vector<std::uint32_t> mask(2 * (Words + 1), 0);
  int w = 1;
  for (int count : bitsPerWord) {
    const std::uint64_t bits = count == 0    ? 0
                               : count >= 64 ? ~std::uint64_t{0}
                                             : ((std::uint64_t{1} << count) - 1) << (64 - count);
    mask[2 * w] = static_cast<std::uint32_t>(bits);
    mask[2 * w + 1] = static_cast<std::uint32_t>(bits >> 32);
    ++w;
  }
  return mask;
}

class ListLiveCellsTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(ListLiveCellsTest, EveryPathListsTheSetBitsInOrderAndStaysInItsRoom) {
  const MaskCase& c = GetParam();
  // The words listed start at word 1, so the indices carry an offset.
  const std::vector<std::uint16_t> expected = SetBitsOf(c.mask, 1, Words);
  for (const StepPath path : AvailableStepPaths()) {
    ASSERT_TRUE(UseStepPath(path));
    std::vector<std::uint16_t> list(64 * Words + ListSlack + 4, Untouched);
    const int count = ListLiveCells(c.mask.data(), 1, Words, list.data());
    ASSERT_EQ(count, static_cast<int>(expected.size())) << StepPathName(path);
    EXPECT_EQ(std::vector<std::uint16_t>(list.begin(), list.begin() + count), expected)
        << StepPathName(path);
    for (std::size_t k = 64 * Words + ListSlack; k < list.size(); ++k) {
      EXPECT_EQ(list[k], Untouched) << StepPathName(path) << ": entry " << k << " written";
    }
  }
  UseStepPath(AvailableStepPaths().back());
}

INSTANTIATE_TEST_SUITE_P(
    Masks, ListLiveCellsTest,
    ::testing::Values(MaskCase{"empty", Repeated(0)}, MaskCase{"full", Repeated(0xFFFFFFFFu)},
                      MaskCase{"alternate bits", Repeated(0x55555555u)},
                      MaskCase{"top bit of every half", Repeated(0x80000000u)},
                      // Around the eight bits a word is taken at a time.
                      MaskCase{"7, 8, 9, 16, 17 and 0 bits", Counted({7, 8, 9, 16, 17, 0})},
                      MaskCase{"1, 0, 64, 1, 63 and 8 bits", Counted({1, 0, 64, 1, 63, 8})}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace
