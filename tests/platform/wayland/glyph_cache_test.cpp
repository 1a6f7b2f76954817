// The glyphs the box's font keeps once drawn: copies that outlive
// FreeType's slot, and a bound that no text grows past.
#include "platform/wayland/wayland_glyph_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using platform::Glyph;
using platform::GlyphCache;

// A glyph of `width` x `rows` over rows `pitch` bytes apart, each byte its
// place in the packed glyph, the padding beyond each row's width 0xEE.
struct Source {
  Source(int width, int rows, int pitch)
      : bytes(static_cast<std::size_t>(pitch) * rows, 0xEE) {
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < width; ++column) {
        bytes[row * pitch + column] = static_cast<std::uint8_t>(row * width + column + 1);
      }
    }
    glyph = Glyph{.measured = true, .drawn = true, .advance = 7, .left = -1, .top = 9,
                  .width = width, .rows = rows, .pitch = pitch, .coverage = bytes.data()};
  }
  std::vector<std::uint8_t> bytes;
  Glyph glyph;
};

TEST(waylandGlyphCache, KeepsAPackedCopyThatOutlivesTheGlyphItCameFrom) {
  GlyphCache cache(GlyphCache::DefaultCapacity);
  EXPECT_EQ(cache.Find(U'A'), nullptr);
  Source source(3, 4, 8);
  const Glyph given = cache.Keep(U'A', source.glyph);
  // FreeType's slot is written over by the next glyph it loads.
  std::fill(source.bytes.begin(), source.bytes.end(), 0);

  const Glyph* kept = cache.Find(U'A');
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->coverage, given.coverage);
  EXPECT_NE(kept->coverage, source.bytes.data());
  EXPECT_TRUE(kept->measured && kept->drawn);
  EXPECT_EQ(kept->advance, 7);
  EXPECT_EQ(kept->left, -1);
  EXPECT_EQ(kept->top, 9);
  EXPECT_EQ(kept->width, 3);
  EXPECT_EQ(kept->rows, 4);
  EXPECT_EQ(kept->pitch, 3);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(kept->coverage[i], i + 1) << "byte " << i;
  EXPECT_EQ(cache.Find(U'B'), nullptr);

  // A glyph loaded but not drawable keeps its advance and no coverage.
  cache.Keep(U'B', Glyph{.measured = true, .advance = 4});
  ASSERT_NE(cache.Find(U'B'), nullptr);
  EXPECT_FALSE(cache.Find(U'B')->drawn);
  EXPECT_EQ(cache.Find(U'B')->coverage, nullptr);
  EXPECT_EQ(cache.Find(U'B')->advance, 4);
  EXPECT_EQ(cache.Size(), 2u);
}

TEST(waylandGlyphCache, NeverHoldsMoreThanItsCapacityAndKeepsNoneWithoutOne) {
  GlyphCache cache(16);
  Source source(2, 2, 2);
  std::size_t most = 0;
  for (char32_t point = 0x4E00; point < 0x4E00 + 1000; ++point) {
    cache.Keep(point, source.glyph);
    most = std::max(most, cache.Size());
    ASSERT_NE(cache.Find(point), nullptr) << "the glyph just kept";
  }
  EXPECT_EQ(most, 16u);

  GlyphCache none(0);
  const Glyph given = none.Keep(U'A', source.glyph);
  EXPECT_EQ(given.coverage, source.bytes.data()) << "drawn straight from where it lies";
  EXPECT_EQ(none.Find(U'A'), nullptr);
  EXPECT_EQ(none.Size(), 0u);
}

}  // namespace
