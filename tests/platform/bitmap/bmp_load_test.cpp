// Loading BMP files: every accepted layout decodes to the right pixels, and
// every malformed file is refused with a reason while the bitmap keeps the
// image it had.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/bitmap/bitmap.h"
#include "platform/core/error.h"
#include "tests/support/bitmap_probe.h"
#include "tests/support/bmp_file.h"

namespace {

using platform::PixelFormat;
using platform::PlatformError;
using platform::TBitmap;
using Rows = std::vector<std::vector<std::uint32_t>>;  // 0x00RRGGBB, top row first

std::vector<std::uint8_t> Row24(const std::vector<std::uint32_t>& rgbs) {
  std::vector<std::uint8_t> row;
  for (const std::uint32_t rgb : rgbs) {
    row.insert(row.end(), {static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
                           static_cast<std::uint8_t>(rgb >> 16)});
  }
  return row;
}

std::vector<std::uint8_t> Words(const std::vector<std::uint32_t>& words) {
  std::vector<std::uint8_t> bytes(4 * words.size());
  for (std::size_t i = 0; i < words.size(); ++i) bmp_file::PutU32(bytes, 4 * i, words[i]);
  return bytes;
}

// 16 colours: index i is RGB(16 i, 0, 255 - 16 i).
std::vector<std::uint32_t> Ramp16() {
  std::vector<std::uint32_t> palette;
  for (std::uint32_t i = 0; i < 16; ++i) palette.push_back((16 * i) << 16 | (255 - 16 * i));
  return palette;
}

Rows Through(const std::vector<std::uint32_t>& palette, const std::vector<std::vector<int>>& rows) {
  Rows rgb;
  for (const auto& row : rows) {
    rgb.emplace_back();
    for (const int index : row) rgb.back().push_back(palette[static_cast<std::size_t>(index)]);
  }
  return rgb;
}

struct LoadCase {
  std::string name;
  bmp_file::Fields fields;
  PixelFormat format;
  Rows expected;
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

std::vector<LoadCase> LoadCases() {
  std::vector<LoadCase> cases;
  const Rows colours = {{0x010203, 0x040506, 0x070809}, {0x0A0B0C, 0x0D0E0F, 0x101112}};
  {
    bmp_file::Fields fields{.Width = 3, .Height = 2, .BitsPerPixel = 24};
    fields.Data = bmp_file::StoreRows({Row24(colours[0]), Row24(colours[1])});
    cases.push_back({"Rgb24BottomUp", fields, PixelFormat::pf24bit, colours});
    fields.Height = -2;
    fields.Data = bmp_file::StoreRows({Row24(colours[0]), Row24(colours[1])}, true);
    cases.push_back({"Rgb24TopDown", fields, PixelFormat::pf24bit, colours});
    fields.InfoSize = 108;
    cases.push_back({"Rgb24V4Header", fields, PixelFormat::pf24bit, colours});
  }
  {
    // The unused fourth byte of the file does not come through.
    bmp_file::Fields fields{.Width = 2, .Height = 2, .BitsPerPixel = 32};
    fields.Data = Words({0xAA0D0E0F, 0xBB101112, 0xCC010203, 0xDD040506});
    cases.push_back(
        {"Rgb32", fields, PixelFormat::pf32bit, {{0x010203, 0x040506}, {0x0D0E0F, 0x101112}}});
  }
  {
    bmp_file::Fields fields{.Width = 1, .Height = 1, .BitsPerPixel = 32, .Compression = 3};
    fields.Masks = {0x000000FF, 0x0000FF00, 0x00FF0000};  // red in the low byte
    fields.Data = Words({0x00563412});
    cases.push_back({"BitFieldsAfterPlainHeader", fields, PixelFormat::pf32bit, {{0x123456}}});
    fields.InfoSize = 124;
    fields.Masks = {0x3FF00000, 0x000FFC00, 0x000003FF};  // 10 bits each: the top 8 count
    fields.Data = Words({0x3FF00000 | (0x200 << 10) | 0x0FF});
    cases.push_back({"BitFields10BitsV5Header", fields, PixelFormat::pf32bit, {{0xFF803F}}});
    fields.InfoSize = 108;
    fields.Masks = {0xF800, 0x07E0, 0x001F};  // 5, 6, 5 bits: scaled up to 0-255
    fields.Data = Words({(31 << 11) | (32 << 5) | 1});
    cases.push_back({"BitFields565V4Header", fields, PixelFormat::pf32bit, {{0xFF8108}}});
  }
  {
    const std::vector<std::uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    bmp_file::Fields fields{
        .Width = 3, .Height = 2, .BitsPerPixel = 8, .Palette = palette, .ColoursUsed = 4};
    fields.Data = bmp_file::StoreRows({{1, 2, 3}, {0, 3, 1}});
    cases.push_back(
        {"Indexed8", fields, PixelFormat::pf8bit, Through(palette, {{1, 2, 3}, {0, 3, 1}})});
    fields.Height = -2;
    fields.Data = bmp_file::StoreRows({{1, 2, 3}, {0, 3, 1}}, true);
    cases.push_back(
        {"Indexed8TopDown", fields, PixelFormat::pf8bit, Through(palette, {{1, 2, 3}, {0, 3, 1}})});
  }
  {
    bmp_file::Fields fields{.Width = 5, .Height = 1, .BitsPerPixel = 4, .Palette = Ramp16()};
    fields.Data = bmp_file::StoreRows({bmp_file::PackIndices({15, 0, 7, 8, 1}, 4)});
    cases.push_back(
        {"Indexed4", fields, PixelFormat::pf8bit, Through(Ramp16(), {{15, 0, 7, 8, 1}})});
  }
  {
    const std::vector<std::uint32_t> palette = {0x000000, 0xFFFFFF};
    const std::vector<std::vector<int>> indices = {{1, 0, 1, 1, 0, 0, 0, 1, 1},
                                                   {0, 1, 0, 0, 0, 0, 0, 0, 1}};
    bmp_file::Fields fields{.Width = 9, .Height = 2, .BitsPerPixel = 1, .Palette = palette};
    fields.Data = bmp_file::StoreRows({bmp_file::PackIndices({1, 0, 1, 1, 0, 0, 0, 1, 1}, 1),
                                       bmp_file::PackIndices({0, 1, 0, 0, 0, 0, 0, 0, 1}, 1)});
    cases.push_back({"Indexed1", fields, PixelFormat::pf8bit, Through(palette, indices)});
  }
  {
    // Stored bottom row first; pixels that no command reaches are index 0.
    const std::vector<std::uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    bmp_file::Fields fields{.Width = 4,
                            .Height = 3,
                            .BitsPerPixel = 8,
                            .Compression = 1,
                            .Palette = palette,
                            .ColoursUsed = 4};
    fields.Data = {
        3, 1,  // bottom row: three pixels of index 1
        0, 0,  // end of line
        0, 3, 2, 3, 1, 0,  // middle row: literal 2, 3, 1, padded to an even length
        1, 2,  // one pixel of index 2
        0, 0,  // end of line
        0, 2, 2, 0,  // top row: move right by 2
        2, 3,  // two pixels of index 3
        0, 1,  // end of the image
    };
    fields.ImageSize = static_cast<std::uint32_t>(fields.Data.size());
    cases.push_back({"Rle8", fields, PixelFormat::pf8bit,
                     Through(palette, {{0, 0, 3, 3}, {2, 3, 1, 2}, {1, 1, 1, 0}})});
  }
  {
    bmp_file::Fields fields{
        .Width = 4, .Height = 2, .BitsPerPixel = 4, .Compression = 2, .Palette = Ramp16()};
    fields.Data = {
        4, 0x12,  // bottom row: four pixels alternating 1 and 2
        0, 0,  // end of line
        0, 3, 0x34, 0x50,  // top row: literal 3, 4, 5 in two bytes
        0, 1,  // end of the image
    };
    fields.ImageSize = static_cast<std::uint32_t>(fields.Data.size());
    cases.push_back(
        {"Rle4", fields, PixelFormat::pf8bit, Through(Ramp16(), {{3, 4, 5, 0}, {1, 2, 1, 2}})});
  }
  return cases;
}

class BmpLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(BmpLoad, DecodesEveryPixel) {
  const LoadCase& c = GetParam();
  TBitmap bitmap;
  std::istringstream stream(bmp_file::AsString(bmp_file::Build(c.fields)));
  bitmap.LoadFromStream(stream);
  ASSERT_EQ(bitmap.Height(), static_cast<int>(c.expected.size()));
  ASSERT_EQ(bitmap.Width(), static_cast<int>(c.expected[0].size()));
  EXPECT_EQ(bitmap.GetPixelFormat(), c.format);
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      EXPECT_EQ(probe::RgbAt(bitmap, x, y), c.expected[y][x]) << "pixel (" << x << ", " << y << ")";
      if (c.format == PixelFormat::pf32bit) {
        EXPECT_EQ(bitmap.ScanLine(y)[4 * x + 3], 0);
      }
    }
  }
  if (c.format == PixelFormat::pf8bit) {
    // The file stores 0x00RRGGBB; the bitmap keeps colour values.
    for (std::size_t i = 0; i < c.fields.Palette.size(); ++i) {
      const std::uint32_t stored = c.fields.Palette[i];
      EXPECT_EQ(bitmap.Palette()[i],
                static_cast<std::uint32_t>(platform::RGB(static_cast<std::uint8_t>(stored >> 16),
                                                         static_cast<std::uint8_t>(stored >> 8),
                                                         static_cast<std::uint8_t>(stored))));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BmpLoad, testing::ValuesIn(LoadCases()),
                         [](const testing::TestParamInfo<LoadCase>& info) {
                           return info.param.name;
                         });

// A valid 4 x 4, 24-bit file to break one field at a time.
bmp_file::Fields Valid24() {
  bmp_file::Fields fields{.Width = 4, .Height = 4, .BitsPerPixel = 24};
  fields.Data.assign(4 * 12, 0x40);
  return fields;
}

// A valid 4 x 2 RLE8 file with two colours, to break.
bmp_file::Fields ValidRle8(std::vector<std::uint8_t> data) {
  bmp_file::Fields fields{.Width = 4,
                          .Height = 2,
                          .BitsPerPixel = 8,
                          .Compression = 1,
                          .Palette = {0x000000, 0xFFFFFF},
                          .ColoursUsed = 2};
  fields.Data = std::move(data);
  fields.ImageSize = static_cast<std::uint32_t>(fields.Data.size());
  return fields;
}

std::vector<std::uint8_t> With(std::vector<std::uint8_t> bytes, std::size_t field,
                               std::uint32_t value) {
  bmp_file::PutU32(bytes, field, value);
  return bytes;
}

struct MalformedCase {
  std::string name;
  std::vector<std::uint8_t> file;
  std::string reason;  // part of the error text
};

void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }

std::vector<MalformedCase> MalformedCases() {
  using namespace bmp_file;
  const std::vector<std::uint8_t> valid = Build(Valid24());
  std::vector<MalformedCase> cases;

  // 72 bytes whose header claims 6,097,152 x 131,072 pixels.
  std::vector<std::uint8_t> absurd = Build({.Width = 6097152,
                                            .Height = 131072,
                                            .BitsPerPixel = 24,
                                            .Data = std::vector<std::uint8_t>(18, 0)});
  cases.push_back({"AbsurdSizeIn72Bytes", absurd, "too large"});
  cases.push_back({"HeightIntMin", With(valid, HeightField, 0x80000000u), "height out of range"});
  cases.push_back(
      {"NegativeWidth", With(valid, WidthField, static_cast<std::uint32_t>(-4)), "negative width"});
  cases.push_back({"ZeroWidth", With(valid, WidthField, 0), "no pixels"});
  cases.push_back({"ZeroHeight", With(valid, HeightField, 0), "no pixels"});
  cases.push_back({"SideBeyondTheLimit", With(valid, WidthField, 16385), "too large"});
  // One row more than 4096 x 4096, the most pixels a bitmap may hold.
  cases.push_back(
      {"TooManyPixels",
       With(With(valid, WidthField, 4096), HeightField, static_cast<std::uint32_t>(-4097)),
       "too large"});
  cases.push_back({"TooManyPixelsOnTheWidestRows",
                   With(With(valid, WidthField, 16384), HeightField, 1025), "too large"});
  cases.push_back({"DataPastTheEnd", std::vector<std::uint8_t>(valid.begin(), valid.end() - 1),
                   "runs past the end"});
  cases.push_back({"NotBM", With(valid, 0, 0x4D42 << 8), "\"BM\""});
  cases.push_back({"CoreHeader", With(valid, 14, 12), "unsupported info header"});
  cases.push_back({"OddHeaderSize", With(valid, 14, 64), "unsupported info header"});
  cases.push_back({"TwoPlanes", With(valid, PlanesField, 0x00180002), "one plane"});
  cases.push_back({"Depth16", With(valid, PlanesField, 0x00100001), "unsupported depth"});
  cases.push_back({"Depth7", With(valid, PlanesField, 0x00070001), "unsupported depth"});
  cases.push_back({"Jpeg", With(valid, CompressionField, 4), "unsupported compression"});
  cases.push_back({"Rle8On24Bits", With(valid, CompressionField, 1), "needs 8 bits"});
  cases.push_back(
      {"BitFieldsOn24Bits", With(valid, CompressionField, 3), "32 bits per pixel only"});
  cases.push_back({"DataInsideTheHeader", With(valid, DataOffsetField, 20), "overlaps"});
  cases.push_back({"DataOffsetAbsurd", With(valid, DataOffsetField, 0xFFFFFFF0u), "absurdly far"});
  cases.push_back({"ShorterThanTheHeaders",
                   std::vector<std::uint8_t>(valid.begin(), valid.begin() + 30),
                   "ends inside its headers"});
  cases.push_back({"Empty", {}, "ends inside its headers"});
  {
    Fields fields{.Width = 1, .Height = 1, .BitsPerPixel = 32, .Compression = 3};
    fields.Masks = {0x00FF00FF, 0x0000FF00, 0x000000FF};
    fields.Data = {0, 0, 0, 0};
    cases.push_back({"MaskNotOneRun", Build(fields), "one run of bits"});
  }
  {
    Fields fields{
        .Width = 3, .Height = 1, .BitsPerPixel = 8, .Palette = {0, 0xFFFFFF}, .ColoursUsed = 2};
    fields.Data = StoreRows({{0, 5, 1}});
    cases.push_back({"IndexBeyondPalette8", Build(fields), "beyond the palette"});
    fields.ColoursUsed = 257;
    cases.push_back({"MoreColoursThanTheDepthHas", Build(fields), "too large for 8 bits"});
  }
  {
    Fields fields{
        .Width = 2, .Height = 1, .BitsPerPixel = 4, .Palette = {0, 1, 2}, .ColoursUsed = 3};
    fields.Data = StoreRows({PackIndices({2, 3}, 4)});
    cases.push_back({"IndexBeyondPalette4", Build(fields), "beyond the palette"});
  }
  {
    Fields rle = ValidRle8({4, 1, 0, 0, 4, 0, 0, 1});
    rle.Height = -2;
    cases.push_back({"Rle8TopDown", Build(rle), "cannot be top-down"});
  }
  cases.push_back({"RleRunPastTheRowEnd", Build(ValidRle8({5, 1, 0, 1})), "past the end of a row"});
  cases.push_back({"RleLiteralPastTheRowEnd", Build(ValidRle8({2, 1, 0, 3, 1, 1, 1, 0, 0, 1})),
                   "past the end of a row"});
  cases.push_back(
      {"RleMovePastTheTop", Build(ValidRle8({0, 2, 0, 2, 1, 1, 0, 1})), "leaves the image"});
  cases.push_back(
      {"RleMovePastTheRowEnd", Build(ValidRle8({0, 2, 5, 0, 0, 1})), "leaves the image"});
  cases.push_back(
      {"RlePastTheLastRow", Build(ValidRle8({0, 0, 0, 0, 1, 1, 0, 1})), "past the last row"});
  cases.push_back(
      {"RleLiteralCutShort", Build(ValidRle8({0, 4, 1, 1})), "ends inside a literal run"});
  cases.push_back({"RleCommandCutShort", Build(ValidRle8({4, 1, 0})), "ends inside a command"});
  cases.push_back({"RleIndexBeyondPalette", Build(ValidRle8({2, 7, 0, 1})), "beyond the palette"});
  cases.push_back({"RleLiteralIndexBeyondPalette", Build(ValidRle8({0, 3, 1, 9, 1, 0, 0, 1})),
                   "beyond the palette"});
  {
    Fields rle = ValidRle8({4, 1, 0, 1});
    rle.ImageSize = 0;
    cases.push_back({"RleWithoutDataSize", Build(rle), "without its data size"});
    rle.ImageSize = 6;
    cases.push_back({"RleDataPastTheEnd", Build(rle), "runs past the end"});
    rle.ImageSize = 1000;
    cases.push_back({"RleDataSizeAbsurd", Build(rle), "larger than any coding"});
  }
  return cases;
}

class BmpRefused : public testing::TestWithParam<MalformedCase> {};

TEST_P(BmpRefused, WithAReasonAndThePreviousImageKept) {
  const MalformedCase& c = GetParam();
  TBitmap bitmap;
  bitmap.SetPixelFormat(PixelFormat::pf32bit);
  bitmap.SetWidth(3);
  bitmap.SetHeight(2);
  bitmap.Canvas().Brush.Color = platform::RGB(1, 2, 3);
  bitmap.Canvas().FillRect({0, 0, 2, 2});
  const probe::State before = probe::Capture(bitmap);

  std::istringstream stream(bmp_file::AsString(c.file));
  try {
    bitmap.LoadFromStream(stream);
    ADD_FAILURE() << "the file was accepted";
  } catch (const PlatformError& error) {
    EXPECT_EQ(error.Code(), platform::ErrorInvalidData);
    EXPECT_NE(error.Text().find(c.reason), std::string::npos) << error.Text();
  }
  EXPECT_EQ(probe::Capture(bitmap), before);
}

INSTANTIATE_TEST_SUITE_P(Malformed, BmpRefused, testing::ValuesIn(MalformedCases()),
                         [](const testing::TestParamInfo<MalformedCase>& info) {
                           return info.param.name;
                         });

// Run-length data may end early, so a file of a few dozen bytes can stand
// for the largest image a bitmap may hold; it loads, and one row more does not.
TEST(BmpLoadLimit, TheLargestImageLoadsFromAFewBytes) {
  bmp_file::Fields fields{.Width = 4096,
                          .Height = 4096,
                          .BitsPerPixel = 8,
                          .Compression = 1,
                          .Palette = {0x000000, 0xFFFFFF},
                          .ColoursUsed = 2,
                          .ImageSize = 4,
                          .Data = {2, 1, 0, 1}};  // two white pixels, end of the image
  TBitmap bitmap;
  std::istringstream stream(bmp_file::AsString(bmp_file::Build(fields)));
  bitmap.LoadFromStream(stream);
  EXPECT_EQ(bitmap.Width(), 4096);
  EXPECT_EQ(bitmap.Height(), 4096);
  EXPECT_EQ(probe::RgbAt(bitmap, 1, 4095), 0xFFFFFFu);
  EXPECT_EQ(probe::RgbAt(bitmap, 2, 4095), 0u);

  fields.Height = 4097;
  std::istringstream tooLarge(bmp_file::AsString(bmp_file::Build(fields)));
  EXPECT_THROW(bitmap.LoadFromStream(tooLarge), PlatformError);
  EXPECT_EQ(bitmap.Height(), 4096);
}

TEST(BmpStream, ReadsOneImageAndLeavesTheStreamAfterIt) {
  bmp_file::Fields first{.Width = 1, .Height = 1, .BitsPerPixel = 24, .Data = {1, 2, 3, 0}};
  bmp_file::Fields second{
      .Width = 2, .Height = 1, .BitsPerPixel = 24, .Data = {4, 5, 6, 7, 8, 9, 0, 0}};
  std::istringstream stream(bmp_file::AsString(bmp_file::Build(first)) +
                            bmp_file::AsString(bmp_file::Build(second)));
  TBitmap bitmap;
  bitmap.LoadFromStream(stream);
  EXPECT_EQ(bitmap.Width(), 1);
  EXPECT_EQ(probe::RgbAt(bitmap, 0, 0), 0x030201u);
  bitmap.LoadFromStream(stream);
  EXPECT_EQ(bitmap.Width(), 2);
  EXPECT_EQ(probe::RgbAt(bitmap, 1, 0), 0x090807u);
}

TEST(BmpFile, LoadsFromDiskAndRefusesAMissingFile) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("kibra_bmp_load_test_" + std::to_string(std::random_device{}()) + ".bmp");
  struct Remove {
    std::filesystem::path path;
    ~Remove() { std::filesystem::remove(path); }
  } remove{path};
  {
    std::ofstream out(path, std::ios::binary);
    out << bmp_file::AsString(bmp_file::Build(
        {.Width = 1, .Height = 1, .BitsPerPixel = 24, .Data = {0x30, 0x20, 0x10, 0}}));
  }
  TBitmap bitmap;
  bitmap.LoadFromFile(path.string());
  EXPECT_EQ(bitmap.Width(), 1);
  EXPECT_EQ(probe::RgbAt(bitmap, 0, 0), 0x102030u);

  const probe::State before = probe::Capture(bitmap);
  try {
    bitmap.LoadFromFile((path.parent_path() / "no such directory" / "none.bmp").string());
    ADD_FAILURE() << "a missing file was loaded";
  } catch (const PlatformError& error) {
    EXPECT_EQ(error.Code(), platform::ErrorFileNotFound);
    EXPECT_NE(error.Text().find("none.bmp"), std::string::npos) << error.Text();
  }
  EXPECT_EQ(probe::Capture(bitmap), before);
}

}  // namespace
