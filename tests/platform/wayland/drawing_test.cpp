// What the Wayland backend puts into its buffers of the pictures it draws
// itself: each pixel an S x S block, its fourth byte set.
#include "platform/wayland/wayland_drawing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace platform;

TEST(waylandDrawing, EnlargesAPictureIntoOpaqueBlocks) {
  // An odd width, so that a scale's pixels taken two at a time leave one.
  BgrxImage picture(3, 2, RGB(1, 2, 3));
  FillRectangle(BgrxView{picture.Data(), 3, 2}, 1, 1, 5, 5, RGB(200, 100, 50));
  for (const int scale : {1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "scale " << scale);
    // A buffer a pixel wider and higher than the enlarged picture: its
    // margin is left alone.
    const int width = 3 * scale + 1, height = 2 * scale + 1;
    std::vector<std::uint8_t> buffer(std::size_t(width) * height * 4, 0x5A);
    CopyEnlarged(picture, BgrxView{buffer.data(), width, height}, scale);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = &buffer[(std::size_t(y) * width + x) * 4];
        if (x == width - 1 || y == height - 1) {
          EXPECT_EQ(p[0] + p[1] + p[2] + p[3], 4 * 0x5A) << x << ", " << y;
          continue;
        }
        const bool filled = x / scale >= 1 && y / scale >= 1;
        EXPECT_EQ(p[2], filled ? 200 : 1) << x << ", " << y;
        EXPECT_EQ(p[1], filled ? 100 : 2) << x << ", " << y;
        EXPECT_EQ(p[0], filled ? 50 : 3) << x << ", " << y;
        EXPECT_EQ(p[3], OpaqueX) << x << ", " << y;
      }
    }
  }
}

TEST(waylandDrawing, FillsOnlyWhatOfTheRectangleLiesOnThePicture) {
  struct Case {
    int x, y, width, height;
  };
  const Case cases[] = {{1, 1, 3, 2}, {-2, -1, 4, 3}, {4, 2, 9, 9}, {-9, 0, 30, 1},
                        {2, 5, 2, 2}, {6, 0, 2, 2},  {1, 1, 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.width << " x " << c.height);
    BgrxImage picture(6, 4, RGB(1, 2, 3));
    FillRectangle(BgrxView{picture.Data(), 6, 4}, c.x, c.y, c.width, c.height, RGB(9, 8, 7));
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 6; ++x) {
        const bool inside = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
        const std::uint8_t* p = &picture.Bytes()[(std::size_t(y) * 6 + x) * 4];
        EXPECT_EQ(RGB(p[2], p[1], p[0]), inside ? RGB(9, 8, 7) : RGB(1, 2, 3)) << x << ", " << y;
        EXPECT_EQ(p[3], 0);
      }
    }
  }
}

}  // namespace
