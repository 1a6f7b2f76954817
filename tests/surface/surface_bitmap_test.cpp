// TABitmap as a bitmap: 32 bits per pixel after construction, resizing,
// Assign and both loads, whatever the source's format; colours split after
// resolution; nothing drawn on a surface without pixels.
//
// System colours are the made-up ones of the bitmap tests:
// index i is RGB(i, 255 - i, 0x5A).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/core/error.h"
#include "surface/ABitmap.h"
#include "tests/support/bitmap_probe.h"
#include "tests/support/bmp_file.h"

namespace {

using platform::PixelFormat;

TEST(SurfaceFormat, Is32BitsFromTheStartAndAfterResizing) {
  TABitmap surface;
  EXPECT_EQ(surface.GetPixelFormat(), PixelFormat::pf32bit);
  EXPECT_FALSE(surface.HasPixels());
  surface.SetWidth(546);
  surface.SetHeight(430);
  EXPECT_EQ(surface.GetPixelFormat(), PixelFormat::pf32bit);
  EXPECT_EQ(surface.ScanLine(1) - surface.ScanLine(0), 4 * 546);
  EXPECT_TRUE(surface.HasPixels());
}

// An 8-bit file: a 3 x 2 image over a four-colour palette.
std::vector<std::uint8_t> Indexed8File() {
  bmp_file::Fields fields{.Width = 3,
                          .Height = 2,
                          .BitsPerPixel = 8,
                          .Palette = {0x000000, 0xFF0000, 0x00FF00, 0x102030},
                          .ColoursUsed = 4};
  fields.Data = bmp_file::StoreRows({{1, 2, 3}, {3, 0, 1}});
  return bmp_file::Build(fields);
}

// A 24-bit file with the same colours.
std::vector<std::uint8_t> Rgb24File() {
  bmp_file::Fields fields{.Width = 3, .Height = 2, .BitsPerPixel = 24};
  fields.Data = bmp_file::StoreRows(
      {{0, 0, 0xFF, 0, 0xFF, 0, 0x30, 0x20, 0x10}, {0x30, 0x20, 0x10, 0, 0, 0, 0, 0, 0xFF}});
  return bmp_file::Build(fields);
}

const std::uint32_t ExpectedRgb[2][3] = {{0xFF0000, 0x00FF00, 0x102030},
                                         {0x102030, 0x000000, 0xFF0000}};

void ExpectTheImageIn32Bits(const TABitmap& surface) {
  ASSERT_EQ(surface.GetPixelFormat(), PixelFormat::pf32bit);
  ASSERT_EQ(surface.Width(), 3);
  ASSERT_EQ(surface.Height(), 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(probe::RgbAt(surface, x, y), ExpectedRgb[y][x]) << x << ", " << y;
      EXPECT_EQ(surface.ScanLine(y)[4 * x + 3], 0) << x << ", " << y;
    }
  }
}

// After loading, BlendRect works on 4-byte pixels: cyan at 200 over
// (0x10, 0x20, 0x30) gives blue (48*56 + 255*200) >> 8 = 209, green
// (32*56 + 255*200) >> 8 = 206 and red (16*56) >> 8 = 3, and the pixels
// around it stay as they were.
void ExpectBlendingWorks(TABitmap& surface) {
  surface.BlendRect(2, 0, 1, 1, platform::RGB(0, 255, 255), 200);
  EXPECT_EQ(probe::RgbAt(surface, 2, 0), 0x03CED1u);
  EXPECT_EQ(probe::RgbAt(surface, 1, 0), 0x00FF00u);
  EXPECT_EQ(probe::RgbAt(surface, 0, 1), 0x102030u);
}

struct LoadCase {
  const char* name;
  std::vector<std::uint8_t> (*file)();
  bool fromDisk;
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class SurfaceLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(SurfaceLoad, EndsIn32BitsAndBlends) {
  const LoadCase& c = GetParam();
  TABitmap surface;
  if (c.fromDisk) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("kibra_surface_test_" + std::to_string(std::random_device{}()) + ".bmp");
    struct Remove {
      std::filesystem::path path;
      ~Remove() { std::filesystem::remove(path); }
    } remove{path};
    {
      std::ofstream out(path, std::ios::binary);
      out << bmp_file::AsString(c.file());
    }
    surface.LoadFromFile(path.string());
  } else {
    std::istringstream stream(bmp_file::AsString(c.file()));
    surface.LoadFromStream(stream);
  }
  ExpectTheImageIn32Bits(surface);
  ExpectBlendingWorks(surface);
}

INSTANTIATE_TEST_SUITE_P(Sources, SurfaceLoad,
                         testing::Values(LoadCase{"Indexed8FromStream", Indexed8File, false},
                                         LoadCase{"Indexed8FromFile", Indexed8File, true},
                                         LoadCase{"Rgb24FromStream", Rgb24File, false},
                                         LoadCase{"Rgb24FromFile", Rgb24File, true}),
                         [](const testing::TestParamInfo<LoadCase>& info) {
                           return info.param.name;
                         });

TEST(SurfaceLoad, ARefusedFileLeavesThe32BitImage) {
  TABitmap surface;
  std::istringstream good(bmp_file::AsString(Rgb24File()));
  surface.LoadFromStream(good);
  const probe::State before = probe::Capture(surface);
  std::vector<std::uint8_t> broken = Indexed8File();
  bmp_file::PutU32(broken, bmp_file::HeightField, 0x80000000u);
  std::istringstream bad(bmp_file::AsString(broken));
  EXPECT_THROW(surface.LoadFromStream(bad), platform::PlatformError);
  EXPECT_EQ(probe::Capture(surface), before);
}

TEST(SurfaceAssign, TakesTheImageAndEndsIn32Bits) {
  for (const PixelFormat format : {PixelFormat::pf8bit, PixelFormat::pf24bit}) {
    SCOPED_TRACE(platform::BytesPerPixel(format) * 8);
    platform::TBitmap source;
    std::istringstream stream(
        bmp_file::AsString(format == PixelFormat::pf8bit ? Indexed8File() : Rgb24File()));
    source.LoadFromStream(stream);
    ASSERT_EQ(source.GetPixelFormat(), format);
    TABitmap surface;
    surface.Assign(source);
    ExpectTheImageIn32Bits(surface);
    EXPECT_EQ(source.GetPixelFormat(), format);  // the source is left as it was
    ExpectBlendingWorks(surface);
  }
}

TEST(SurfaceBlend, DrawsNothingWithoutPixels) {
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{0, 0}, Size{0, 5}, Size{5, 0}}) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    TABitmap surface;
    surface.SetWidth(size.width);
    surface.SetHeight(size.height);
    EXPECT_EQ(surface.HasPixels(), size.width > 0);
    surface.BlendRect(0, 0, 2, 2, platform::RGB(0, 255, 255), 200);
    surface.BlendRect(-1, -1, INT32_MAX, INT32_MAX, platform::RGB(0, 255, 255), 200);
    EXPECT_EQ(surface.Width(), size.width);
    EXPECT_EQ(surface.Height(), size.height);
  }
}

TEST(SurfaceBlend, DrawsNothingWhenTheFormatIsNot32Bits) {
  TABitmap surface;
  surface.SetWidth(4);
  surface.SetHeight(2);
  surface.SetPixelFormat(PixelFormat::pf24bit);  // through the base class
  const probe::State before = probe::Capture(surface);
  surface.BlendRect(0, 0, 4, 2, platform::RGB(0, 255, 255), 200);
  EXPECT_EQ(probe::Capture(surface), before);
}

TEST(SplitColor, GivesBlueGreenRedOfTheResolvedColour) {
  struct Case {
    platform::Colour colour;
    std::uint8_t b, g, r;
  };
  for (const Case c :
       {Case{platform::RGB(0, 255, 255), 255, 255, 0},
        Case{platform::RGB(0x12, 0x34, 0x56), 0x56, 0x34, 0x12},
        Case{0x7E000000 | platform::RGB(1, 2, 3), 3, 2, 1}, Case{platform::clWindow, 0x5A, 250, 5},
        Case{platform::clWindowText, 0x5A, 247, 8}}) {
    SCOPED_TRACE(c.colour);
    std::uint8_t b = 0, g = 0, r = 0;
    SplitColor(c.colour, b, g, r);
    EXPECT_EQ(std::make_tuple(int{b}, int{g}, int{r}),
              std::make_tuple(int{c.b}, int{c.g}, int{c.r}));
  }
}

TEST(SurfaceBlend, ResolvesASystemColourFirst) {
  TABitmap surface;
  surface.SetWidth(1);
  surface.SetHeight(1);
  // clWindow is RGB(5, 250, 0x5A); at alpha 128 on black each byte halves.
  surface.BlendRect(0, 0, 1, 1, platform::clWindow, 128);
  EXPECT_EQ(probe::RgbAt(surface, 0, 0), 0x027D2Du);
}

}  // namespace
