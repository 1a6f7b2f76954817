// The picture's pixels as a visual of another layout takes them, and the
// pieces a picture goes through the connection in.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/x11/x11_pixel_packer.h"
#include "platform/x11/x11_window.h"

namespace platform {
namespace {

constexpr VisualDescription Rgb(int depth, int bitsPerPixel, std::uint32_t red,
                                std::uint32_t green, std::uint32_t blue) {
  return VisualDescription{0x21, true, depth, bitsPerPixel, red, green, blue};
}

// One pixel, blue 0x12, green 0x34, red 0xF6, a fourth byte that must not show.
constexpr std::array<std::uint8_t, 4> Pixel{0x12, 0x34, 0xF6, 0xAB};

std::vector<std::uint8_t> Packed(const VisualDescription& visual, bool msbFirst) {
  const X11PixelPacker packer(visual, msbFirst);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(packer.BytesPerPixel()));
  packer.Pack(Pixel.data(), out.data(), 1);
  return out;
}

TEST(X11PixelPacker, WritesEachVisualsLayout) {
  const struct {
    const char* name;
    VisualDescription visual;
    bool msbFirst;
    std::vector<std::uint8_t> expected;
  } cases[] = {
      // 0xF6 >> 3 = 0x1E, 0x34 >> 2 = 0x0D, 0x12 >> 3 = 0x02: 0xF1A2.
      {"16 bits, 5-6-5", Rgb(16, 16, 0xF800, 0x07E0, 0x001F), false, {0xA2, 0xF1}},
      {"16 bits, most significant byte first", Rgb(16, 16, 0xF800, 0x07E0, 0x001F), true,
       {0xF1, 0xA2}},
      // 0xF6 >> 3 = 0x1E, 0x34 >> 3 = 0x06, 0x12 >> 3 = 0x02: 0x78C2.
      {"15 bits, 5-5-5", Rgb(15, 16, 0x7C00, 0x03E0, 0x001F), false, {0xC2, 0x78}},
      {"24 bits in 32, the picture's own", Rgb(24, 32, 0xFF0000, 0xFF00, 0xFF), false,
       {0x12, 0x34, 0xF6, 0x00}},
      {"32 bits with alpha: opaque", Rgb(32, 32, 0xFF0000, 0xFF00, 0xFF), false,
       {0x12, 0x34, 0xF6, 0xFF}},
      {"32 bits, red and blue swapped", Rgb(32, 32, 0xFF, 0xFF00, 0xFF0000), false,
       {0xF6, 0x34, 0x12, 0xFF}},
      {"24 bits packed", Rgb(24, 24, 0xFF0000, 0xFF00, 0xFF), false, {0x12, 0x34, 0xF6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Packed(c.visual, c.msbFirst), c.expected);
  }
  const X11PixelPacker high(Rgb(16, 16, 0xF800, 0x07E0, 0x001F), false);
  EXPECT_EQ(high.PixelOf(RGB(0xF6, 0x34, 0x12)), 0xF1A2u);
  EXPECT_EQ(X11PixelPacker(Rgb(32, 32, 0xFF0000, 0xFF00, 0xFF), false).PixelOf(clBlack),
            0xFF000000u);
}

TEST(X11PutPieces, AsManyRowsAsOneRequestTakes) {
  const struct {
    std::size_t maximum, rowBytes;
    std::int32_t rows;
  } cases[] = {
      {262140, 2160, 121},          // the core protocol's longest request, 540 pixels a row
      {16777212, 2160, 7767},       // with BIG-REQUESTS
      {16777212, 4, MaxBitmapSide}, // never more rows than a picture has
      {2000, 2160, 1},              // a row longer than a request still goes, alone
      {2184, 2160, 1},              // exactly one row and the header
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.maximum) + " bytes, rows of " + std::to_string(c.rowBytes));
    EXPECT_EQ(RowsPerPut(c.maximum, c.rowBytes), c.rows);
  }
}

TEST(X11PutPieces, AWholeRowWhereItFitsElseTheWidestPieceThatDoes) {
  const struct {
    std::size_t maximum, bytesPerPixel;
    std::int32_t width, columns;
  } cases[] = {
      {262140, 4, 540, 540},    // a whole row fits
      {16384, 4, 4320, 4090},   // 16 KB: the header and 4090 pixels of 4 bytes
      {16384, 2, 4320, 4320},   // 8640 bytes a row: whole
      {8192, 2, 4320, 4084},    // 2 bytes a pixel: 8168 bytes fill the room exactly
      {8190, 2, 4320, 4082},    // an odd room of bytes still takes whole words
      {40, 4, 540, 4},          // the header leaves room for 4 pixels
      {24, 4, 540, 1},          // none fits: one still goes, alone
      {16384, 4, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.maximum) + " bytes, " + std::to_string(c.bytesPerPixel) +
                 " a pixel, " + std::to_string(c.width) + " wide");
    EXPECT_EQ(ColumnsPerPut(c.maximum, c.bytesPerPixel, c.width), c.columns);
  }
}

}  // namespace
}  // namespace platform
