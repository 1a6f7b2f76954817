// What the Wayland backend puts into its buffers: each pixel as it is but
// for its fourth byte, which is set, and the pictures it draws itself
// enlarged into S x S blocks.
#include "platform/wayland/wayland_drawing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace platform;

TEST(waylandDrawing, CopiesEveryPixelWithItsFourthByteSetWhateverTheirCount) {
  for (int count : {1, 2, 3, 8, 9}) {
    SCOPED_TRACE(count);
    std::vector<std::uint8_t> pixels(std::size_t(count) * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 37);
    std::vector<std::uint8_t> buffer(pixels.size() + 4, 0x5A);  // one guard pixel after
    CopyOpaque(buffer.data(), pixels);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      EXPECT_EQ(buffer[i], i % 4 == 3 ? OpaqueX : pixels[i]) << "byte " << i;
    }
    for (std::size_t i = pixels.size(); i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0x5A);
  }
}

TEST(waylandDrawing, EnlargesAPictureIntoOpaqueBlocks) {
  BgrxImage picture(3, 2, RGB(1, 2, 3));
  FillRectangle(BgrxView{picture.Data(), 3, 2}, 1, 1, 5, 5, RGB(200, 100, 50));
  constexpr int Scale = 2;
  std::vector<std::uint8_t> buffer(3 * Scale * 2 * Scale * 4, 0);
  CopyEnlarged(picture, buffer.data(), Scale);
  for (int y = 0; y < 2 * Scale; ++y) {
    for (int x = 0; x < 3 * Scale; ++x) {
      const std::uint8_t* p = &buffer[(std::size_t(y) * 3 * Scale + x) * 4];
      const bool filled = x / Scale >= 1 && y / Scale >= 1;
      EXPECT_EQ(p[2], filled ? 200 : 1) << x << ", " << y;
      EXPECT_EQ(p[1], filled ? 100 : 2) << x << ", " << y;
      EXPECT_EQ(p[0], filled ? 50 : 3) << x << ", " << y;
      EXPECT_EQ(p[3], OpaqueX) << x << ", " << y;
    }
  }
}

}  // namespace
