// TCanvas::FillRect: clipping to the bitmap, the bytes it writes in each
// format, and the resolution of system colours.
//
// The system colours here are the made-up ones of made_up_system_colours.cpp:
// index i is RGB(i, 255 - i, 0x5A).

#include <gtest/gtest.h>

#include <climits>

#include "platform/bitmap/bitmap.h"
#include "platform/core/services.h"
#include "tests/support/bitmap_probe.h"

namespace {

using platform::Colour;
using platform::PixelFormat;
using platform::Rect;
using platform::RGB;
using platform::TBitmap;

constexpr int SurfW = 6, SurfH = 4;
constexpr std::uint8_t Background = 0x11;

struct FillCase {
  const char* name;
  Rect rect;
  Colour colour;
  Rect covered;  // the pixels that must change; empty when none
};

void PrintTo(const FillCase& c, std::ostream* out) { *out << c.name; }

// Every byte of a SurfW x SurfH 32-bit bitmap set to Background, so that a
// written fourth byte shows too.
void MakeBackground(TBitmap& bitmap) {
  bitmap.SetPixelFormat(PixelFormat::pf32bit);
  bitmap.SetWidth(SurfW);
  bitmap.SetHeight(SurfH);
  for (int y = 0; y < SurfH; ++y) std::fill_n(bitmap.ScanLine(y), 4 * SurfW, Background);
}

class FillRectClip : public testing::TestWithParam<FillCase> {};

TEST_P(FillRectClip, ChangesExactlyTheCoveredPixels) {
  const FillCase& c = GetParam();
  TBitmap bitmap;
  MakeBackground(bitmap);
  bitmap.Canvas().Brush.Color = c.colour;
  bitmap.Canvas().FillRect(c.rect);

  const std::uint8_t inside[4] = {static_cast<std::uint8_t>(c.colour >> 16),
                                  static_cast<std::uint8_t>(c.colour >> 8),
                                  static_cast<std::uint8_t>(c.colour), 0};
  for (int y = 0; y < SurfH; ++y) {
    for (int x = 0; x < SurfW; ++x) {
      const bool covered =
          x >= c.covered.Left && x < c.covered.Right && y >= c.covered.Top && y < c.covered.Bottom;
      for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "pixel (" << x << ", " << y << ") byte " << i);
        EXPECT_EQ(bitmap.ScanLine(y)[4 * x + i], covered ? inside[i] : Background);
      }
    }
  }
}

constexpr Colour Mixed = RGB(10, 20, 30);  // bytes differ: filled pixel by pixel
constexpr Colour Black = RGB(0, 0, 0);  // one byte value: filled by memset
constexpr Rect Nothing{0, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Cases, FillRectClip,
    testing::Values(
        FillCase{"Inside", {1, 1, 3, 3}, Mixed, {1, 1, 3, 3}},
        FillCase{"InsideBlack", {1, 1, 3, 3}, Black, {1, 1, 3, 3}},
        FillCase{"WholeBitmap", {0, 0, SurfW, SurfH}, Mixed, {0, 0, SurfW, SurfH}},
        FillCase{"WholeBitmapBlack", {0, 0, SurfW, SurfH}, Black, {0, 0, SurfW, SurfH}},
        FillCase{"FullRowsBlack", {-1, 1, SurfW + 1, 3}, Black, {0, 1, SurfW, 3}},
        FillCase{"OverhangingTopLeft", {-3, -2, 2, 9}, Mixed, {0, 0, 2, SurfH}},
        FillCase{"OverhangingBottomRight", {4, 2, 100, 100}, Mixed, {4, 2, SurfW, SurfH}},
        FillCase{"LastPixel",
                 {SurfW - 1, SurfH - 1, SurfW, SurfH},
                 Mixed,
                 {SurfW - 1, SurfH - 1, SurfW, SurfH}},
        FillCase{"LeftOfTheBitmap", {-5, 0, 0, SurfH}, Mixed, Nothing},
        FillCase{"BelowTheBitmap", {0, SurfH, SurfW, SurfH + 3}, Mixed, Nothing},
        FillCase{"Empty", {2, 2, 2, 3}, Mixed, Nothing},
        FillCase{"Inverted", {4, 3, 1, 1}, Mixed, Nothing},
        FillCase{"ExtremeAll", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, Mixed, {0, 0, SurfW, SurfH}},
        FillCase{"ExtremeInverted", {INT_MAX, 0, INT_MIN, SurfH}, Mixed, Nothing},
        FillCase{"ExtremeAbove", {0, INT_MIN, SurfW, INT_MIN + 1}, Mixed, Nothing}),
    [](const testing::TestParamInfo<FillCase>& info) { return info.param.name; });

TEST(FillRect, WritesEachFormatsOwnBytesOnly) {
  // (255, 36, 85) lies on the default palette: index 7 * 32 + 1 * 4 + 1.
  constexpr Colour colour = RGB(255, 36, 85);
  for (const PixelFormat format :
       {PixelFormat::pf8bit, PixelFormat::pf24bit, PixelFormat::pf32bit}) {
    const int bpp = platform::BytesPerPixel(format);
    SCOPED_TRACE(bpp * 8);
    TBitmap bitmap;
    bitmap.SetPixelFormat(format);
    bitmap.SetWidth(4);
    bitmap.SetHeight(2);
    bitmap.Canvas().Brush.Color = colour;
    bitmap.Canvas().FillRect({1, 1, 3, 2});
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) {
        const bool covered = y == 1 && (x == 1 || x == 2);
        EXPECT_EQ(probe::RgbAt(bitmap, x, y), covered ? 0xFF2455u : 0u) << x << ", " << y;
      }
    }
    if (format == PixelFormat::pf8bit) {
      EXPECT_EQ(bitmap.ScanLine(1)[1], 229);
    }
    if (format == PixelFormat::pf32bit) {
      EXPECT_EQ(bitmap.ScanLine(1)[4 + 3], 0);
    }
  }
}

TEST(FillRect, ClearsAWindowSizedFrame) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(PixelFormat::pf32bit);
  bitmap.SetWidth(546);
  bitmap.SetHeight(430);
  bitmap.Canvas().Brush.Color = RGB(255, 255, 255);
  bitmap.Canvas().FillRect({0, 0, 546, 430});
  bitmap.Canvas().Brush.Color = RGB(0, 0, 0);
  bitmap.Canvas().FillRect({0, 0, 546, 430});
  const probe::State state = probe::Capture(bitmap);
  EXPECT_EQ(std::count(state.Pixels.begin(), state.Pixels.end(), 0), 546 * 430 * 4);
}

struct ColourCase {
  const char* name;
  Colour value;
  Colour resolved;
};

void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }

class ColourResolution : public testing::TestWithParam<ColourCase> {};

TEST_P(ColourResolution, ResolvesAndFillsWithTheResolvedColour) {
  const ColourCase& c = GetParam();
  EXPECT_EQ(platform::ResolveColour(c.value), c.resolved);

  TBitmap bitmap;
  bitmap.SetWidth(1);
  bitmap.SetHeight(1);
  bitmap.Canvas().Brush.Color = c.value;
  bitmap.Canvas().FillRect({0, 0, 1, 1});
  const std::uint8_t* pixel = bitmap.ScanLine(0);
  EXPECT_EQ(pixel[0], static_cast<std::uint8_t>(c.resolved >> 16));  // blue
  EXPECT_EQ(pixel[1], static_cast<std::uint8_t>(c.resolved >> 8));  // green
  EXPECT_EQ(pixel[2], static_cast<std::uint8_t>(c.resolved));  // red
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColourResolution,
    testing::Values(ColourCase{"Plain", RGB(1, 2, 3), RGB(1, 2, 3)},
                    ColourCase{"PlainWithHighBitsIgnored", 0x7F000000 | RGB(1, 2, 3), RGB(1, 2, 3)},
                    ColourCase{"Window", platform::clWindow, RGB(5, 250, 0x5A)},
                    ColourCase{"WindowText", platform::clWindowText, RGB(8, 247, 0x5A)},
                    ColourCase{"SystemByItsLowByteOnly", platform::SystemColourFlag | 0x00ABCD10,
                               RGB(0x10, 255 - 0x10, 0x5A)}),
    [](const testing::TestParamInfo<ColourCase>& info) { return info.param.name; });

}  // namespace
