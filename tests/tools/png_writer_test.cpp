// The PNG writer: its checksums against their published check values, and
// its files read back by zlib (tests/tools/png_reader.h), whose reader and
// CRC are not ours.

#include "tools/png/png_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>

#include "tests/tools/png_reader.h"
#include "tools/png/png_checksums.h"

namespace {

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(PngChecksums, MatchTheirCheckValuesWholeAndInPieces) {
  EXPECT_EQ(png::Crc32(Bytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(png::Crc32(Bytes("6789"), png::Crc32(Bytes("12345"))), 0xCBF43926u);
  EXPECT_EQ(png::Crc32({}), 0u);
  EXPECT_EQ(png::Adler32(Bytes("Wikipedia")), 0x11E60398u);
  EXPECT_EQ(png::Adler32(Bytes("pedia"), png::Adler32(Bytes("Wiki"))), 0x11E60398u);
  EXPECT_EQ(png::Adler32({}), 1u);
  // Past the run after which the sums must be reduced, against zlib's.
  std::vector<std::uint8_t> many(200000, 0xFF);
  for (std::size_t i = 0; i < many.size(); i += 7) many[i] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(png::Adler32(many), adler32(1, many.data(), static_cast<uInt>(many.size())));
  EXPECT_EQ(png::Crc32(many), crc32(0, many.data(), static_cast<uInt>(many.size())));
}

// Sizes round the stored blocks' limit of 65,535 bytes: one row of 1 + 3 *
// 21,845 bytes fills a block exactly; the larger ones need several blocks.
TEST(PngWriter, FilesReadBackAsThePixelsAtEverySize) {
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{1, 1}, Size{3, 2}, Size{21845, 1}, Size{21846, 1},
                          Size{540, 400}, Size{7, 9000}}) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    std::vector<std::uint8_t> rgb(3 * std::size_t(size.width) * size.height);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 31 + i / 3);
    const auto file = png::EncodeRgb(size.width, size.height, rgb);
    std::string why;
    const auto decoded = png_test::DecodePng(file, why);
    ASSERT_TRUE(decoded) << why;
    EXPECT_EQ(decoded->width, size.width);
    EXPECT_EQ(decoded->height, size.height);
    EXPECT_EQ(decoded->chunks, "IHDR IDAT IEND ");
    EXPECT_TRUE(decoded->rgb == rgb) << "the pixels read back differ";
  }
}

TEST(PngWriter, RefusesWhatNoPngHolds) {
  const std::vector<std::uint8_t> six(6);
  struct Case {
    int width, height;
    std::size_t bytes;
  };
  for (const Case bad : {Case{0, 2, 0}, Case{2, 0, 0}, Case{-1, 2, 6}, Case{2, 1, 5},
                         Case{2, 1, 7}, Case{1 << 16, 1 << 15, 6}}) {
    SCOPED_TRACE(std::to_string(bad.width) + " x " + std::to_string(bad.height));
    const std::vector<std::uint8_t> rgb(bad.bytes);
    EXPECT_THROW(png::EncodeRgb(bad.width, bad.height, rgb), std::invalid_argument);
  }
  EXPECT_NO_THROW(png::EncodeRgb(2, 1, six));
}

}  // namespace
