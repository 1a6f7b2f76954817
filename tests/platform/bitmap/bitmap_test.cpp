// Size, format, row access, copying and the drawing handle of TBitmap.

#include "platform/bitmap/bitmap.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/core/error.h"
#include "tests/support/bitmap_probe.h"

namespace {

using platform::BytesPerPixel;
using platform::PixelFormat;
using platform::PlatformError;
using platform::TBitmap;

// Gives every byte of the bitmap its own value, derived from its position.
void FillDistinct(TBitmap& bitmap, int seed = 1) {
  const int rowBytes = bitmap.Width() * BytesPerPixel(bitmap.GetPixelFormat());
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int i = 0; i < rowBytes; ++i) {
      bitmap.ScanLine(y)[i] = static_cast<std::uint8_t>(seed + 16 * y + i);
    }
  }
}

TEST(Bitmap, StartsEmptyWith24BitsAndTheDefaultPalette) {
  TBitmap bitmap;
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 0);
  EXPECT_EQ(bitmap.GetPixelFormat(), PixelFormat::pf24bit);
  EXPECT_EQ(bitmap.Palette()[0], 0x000000u);
  EXPECT_EQ(bitmap.Palette()[255], 0xFFFFFFu);
}

class BitmapFormat : public testing::TestWithParam<PixelFormat> {};

TEST_P(BitmapFormat, ResizingKeepsTheFormatAndThePixelsThatFit) {
  const PixelFormat format = GetParam();
  const int bpp = BytesPerPixel(format);
  TBitmap bitmap;
  bitmap.SetPixelFormat(format);
  bitmap.SetWidth(3);
  bitmap.SetHeight(2);
  ASSERT_EQ(bitmap.GetPixelFormat(), format);
  FillDistinct(bitmap);
  const probe::State before = probe::Capture(bitmap);

  bitmap.SetWidth(5);
  bitmap.SetHeight(3);
  EXPECT_EQ(bitmap.GetPixelFormat(), format);
  ASSERT_EQ(bitmap.Width(), 5);
  ASSERT_EQ(bitmap.Height(), 3);
  for (int y = 0; y < 3; ++y) {
    for (int i = 0; i < 5 * bpp; ++i) {
      SCOPED_TRACE(testing::Message() << "row " << y << " byte " << i);
      const bool kept = y < 2 && i < 3 * bpp;
      const int expected = kept ? before.Pixels[static_cast<std::size_t>(y * 3 * bpp + i)] : 0;
      EXPECT_EQ(bitmap.ScanLine(y)[i], expected);
    }
  }

  bitmap.SetWidth(2);
  EXPECT_EQ(bitmap.GetPixelFormat(), format);
  for (int y = 0; y < 2; ++y) {
    for (int i = 0; i < 2 * bpp; ++i) {
      EXPECT_EQ(bitmap.ScanLine(y)[i], before.Pixels[static_cast<std::size_t>(y * 3 * bpp + i)]);
    }
  }

  bitmap.SetHeight(-4);
  EXPECT_EQ(bitmap.Height(), 0);
  EXPECT_EQ(bitmap.GetPixelFormat(), format);
}

TEST_P(BitmapFormat, ScanLineRefusesRowsOutsideTheImage) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(GetParam());
  bitmap.SetWidth(7);
  bitmap.SetHeight(4);
  const TBitmap& constant = bitmap;
  EXPECT_EQ(bitmap.ScanLine(1) - bitmap.ScanLine(0), 7 * BytesPerPixel(GetParam()));
  EXPECT_EQ(bitmap.ScanLine(3) - bitmap.ScanLine(0), 3 * bitmap.Stride());
  EXPECT_EQ(constant.ScanLine(3), bitmap.ScanLine(3));
  EXPECT_EQ(bitmap.ScanLine(0), bitmap.PixelData());
  for (const int row : {-1, 4, 5, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(row);
    try {
      bitmap.ScanLine(row);
      ADD_FAILURE() << "no error for row " << row;
    } catch (const PlatformError& error) {
      EXPECT_EQ(error.Code(), platform::ErrorInvalidParameter);
    }
    EXPECT_THROW(constant.ScanLine(row), PlatformError);
  }
}

TEST_P(BitmapFormat, TheHandleShowsThePixelsAsTheyAre) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(GetParam());
  bitmap.SetWidth(5);
  bitmap.SetHeight(3);
  const platform::BitmapHandle handle = bitmap.Handle();
  EXPECT_EQ(handle.Pixels, bitmap.ScanLine(0));
  EXPECT_EQ(handle.Width, 5);
  EXPECT_EQ(handle.Height, 3);
  EXPECT_EQ(handle.Stride, 5 * BytesPerPixel(GetParam()));
  EXPECT_EQ(handle.Format, GetParam());
  if (GetParam() == PixelFormat::pf8bit) {
    EXPECT_EQ(handle.Palette, &bitmap.Palette());
  } else {
    EXPECT_EQ(handle.Palette, nullptr);
  }
}

TEST_P(BitmapFormat, AssignMakesAnIndependentCopy) {
  TBitmap source;
  source.SetPixelFormat(GetParam());
  source.SetWidth(4);
  source.SetHeight(3);
  FillDistinct(source, 7);
  TBitmap copy;
  copy.SetPixelFormat(GetParam() == PixelFormat::pf32bit ? PixelFormat::pf8bit
                                                         : PixelFormat::pf32bit);
  copy.SetWidth(9);
  copy.SetHeight(9);

  copy.Assign(source);
  const probe::State original = probe::Capture(source);
  EXPECT_EQ(probe::Capture(copy), original);
  source.ScanLine(0)[0] ^= 0xFF;
  EXPECT_EQ(probe::Capture(copy), original);

  copy.Assign(copy);
  EXPECT_EQ(probe::Capture(copy), original);
}

INSTANTIATE_TEST_SUITE_P(AllFormats, BitmapFormat,
                         testing::Values(PixelFormat::pf8bit, PixelFormat::pf24bit,
                                         PixelFormat::pf32bit),
                         [](const testing::TestParamInfo<PixelFormat>& info) {
                           return std::to_string(BytesPerPixel(info.param) * 8) + "Bits";
                         });

TEST(Bitmap, ConvertingBetweenFormatsKeepsTheColours) {
  TBitmap bitmap;
  bitmap.SetWidth(2);
  bitmap.SetHeight(1);
  const std::uint8_t pixels[] = {30, 20, 10, 250, 40, 90};  // (10,20,30) and (90,40,250)
  std::copy(std::begin(pixels), std::end(pixels), bitmap.ScanLine(0));

  bitmap.SetPixelFormat(PixelFormat::pf32bit);
  const std::uint8_t as32[] = {30, 20, 10, 0, 250, 40, 90, 0};
  EXPECT_TRUE(std::equal(std::begin(as32), std::end(as32), bitmap.ScanLine(0)));

  bitmap.ScanLine(0)[3] = 0x77;  // the fourth byte is dropped on the way back
  bitmap.SetPixelFormat(PixelFormat::pf24bit);
  EXPECT_TRUE(std::equal(std::begin(pixels), std::end(pixels), bitmap.ScanLine(0)));

  // Into the default 3-3-2 palette, level by level to the nearest: (10,20,30)
  // has red level 0 of 7, green 1 of 7 (36), blue 0 of 3: index 4; (90,40,250)
  // has red 2 of 7 (73), green 1 of 7 (36), blue 3 of 3 (255): index 64 + 4 + 3.
  bitmap.SetPixelFormat(PixelFormat::pf8bit);
  EXPECT_EQ(bitmap.ScanLine(0)[0], 4);
  EXPECT_EQ(bitmap.ScanLine(0)[1], 71);
  EXPECT_EQ(probe::RgbAt(bitmap, 0, 0), 0x002400u);
  EXPECT_EQ(probe::RgbAt(bitmap, 1, 0), 0x4924FFu);

  bitmap.SetPixelFormat(PixelFormat::pf32bit);
  const std::uint8_t back[] = {0, 0x24, 0, 0, 0xFF, 0x24, 0x49, 0};
  EXPECT_TRUE(std::equal(std::begin(back), std::end(back), bitmap.ScanLine(0)));
}

TEST(Bitmap, RefusesAbsurdSizesAndKeepsItsImage) {
  TBitmap bitmap;
  bitmap.SetWidth(8192);
  bitmap.SetHeight(2);
  const probe::State before = probe::Capture(bitmap);
  struct Case {
    int width;
    int height;
  };
  for (const Case c : {Case{platform::MaxBitmapSide + 1, 2}, Case{8192, 2049}, Case{INT_MAX, 2},
                       Case{8192, INT_MAX}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    try {
      if (c.width != bitmap.Width()) bitmap.SetWidth(c.width);
      if (c.height != bitmap.Height()) bitmap.SetHeight(c.height);
      ADD_FAILURE() << "no error";
    } catch (const PlatformError& error) {
      EXPECT_EQ(error.Code(), platform::ErrorInvalidParameter);
    }
    EXPECT_EQ(probe::Capture(bitmap), before);
  }
}

// 4096 x 4096 pixels, or as many on longer rows: 64 MiB in 32 bits, and no
// pixel more.
TEST(Bitmap, HoldsAsManyPixelsAsTheLimitAndNoMore) {
  struct Case {
    int width;
    int height;
  };
  for (const Case c : {Case{4096, 4096}, Case{platform::MaxBitmapSide, 1024}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    TBitmap bitmap;
    bitmap.SetPixelFormat(PixelFormat::pf32bit);
    bitmap.SetWidth(c.width);
    bitmap.SetHeight(c.height);
    EXPECT_EQ(std::int64_t{bitmap.Stride()} * bitmap.Height(), std::int64_t{64} << 20);
    EXPECT_THROW(bitmap.SetHeight(c.height + 1), PlatformError);
    EXPECT_THROW(bitmap.SetWidth(c.width + 1), PlatformError);
    EXPECT_EQ(bitmap.Width(), c.width);
    EXPECT_EQ(bitmap.Height(), c.height);
  }
}

}  // namespace
