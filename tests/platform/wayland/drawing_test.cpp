// What the Wayland backend puts into its buffers of the pictures it draws
// itself: each pixel an S x S block, its fourth byte set.
#include "platform/wayland/wayland_drawing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace platform;

TEST(waylandDrawing, EnlargesAPictureIntoOpaqueBlocks) {
  BgrxImage picture(3, 2, RGB(1, 2, 3));
  FillRectangle(BgrxView{picture.Data(), 3, 2}, 1, 1, 5, 5, RGB(200, 100, 50));
  constexpr int Scale = 2;
  // A buffer a pixel wider and higher than the enlarged picture: its margin
  // is left alone.
  constexpr int Width = 3 * Scale + 1, Height = 2 * Scale + 1;
  std::vector<std::uint8_t> buffer(Width * Height * 4, 0x5A);
  CopyEnlarged(picture, BgrxView{buffer.data(), Width, Height}, Scale);
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      const std::uint8_t* p = &buffer[(std::size_t(y) * Width + x) * 4];
      if (x == Width - 1 || y == Height - 1) {
        EXPECT_EQ(p[0] + p[1] + p[2] + p[3], 4 * 0x5A) << x << ", " << y;
        continue;
      }
      const bool filled = x / Scale >= 1 && y / Scale >= 1;
      EXPECT_EQ(p[2], filled ? 200 : 1) << x << ", " << y;
      EXPECT_EQ(p[1], filled ? 100 : 2) << x << ", " << y;
      EXPECT_EQ(p[0], filled ? 50 : 3) << x << ", " << y;
      EXPECT_EQ(p[3], OpaqueX) << x << ", " << y;
    }
  }
}

}  // namespace
