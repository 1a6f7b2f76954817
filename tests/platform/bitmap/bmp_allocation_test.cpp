// A refused BMP file costs no memory beyond its own bytes: whatever size its
// header claims, the reader asks for no block larger than the file and one
// 64 KiB read chunk before it refuses. An accepted one costs at most its
// pixels, and the largest image a surface can hold asks for no block above
// 64 MiB.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "platform/bitmap/bitmap.h"
#include "platform/core/error.h"
#include "surface/ABitmap.h"
#include "tests/platform/bitmap/allocation_counter.h"
#include "tests/support/bmp_file.h"

namespace {

struct Case {
  const char* name;
  std::vector<std::uint8_t> file;
};

// The largest block asked for while loading `file`, which must be refused.
std::size_t LargestBlockOfRefusedLoad(const std::vector<std::uint8_t>& file) {
  platform::TBitmap bitmap;
  std::istringstream stream(bmp_file::AsString(file));
  allocation_counter::Start();
  bool refused = false;
  try {
    bitmap.LoadFromStream(stream);
  } catch (const platform::PlatformError&) {
    refused = true;
  }
  const std::size_t largest = allocation_counter::Stop();
  EXPECT_TRUE(refused);
  return largest;
}

TEST(BmpAllocation, RefusedFilesAllocateNoMoreThanTheirBytes) {
  using namespace bmp_file;
  // A 4096 x 4096 RLE8 image (16 MiB decoded, the most pixels a bitmap may
  // hold) whose data breaks off at its very end: refused by the checking walk
  // before the image is allocated.
  std::vector<std::uint8_t> rle;
  for (int row = 0; row < 4095; ++row) rle.insert(rle.end(), {0, 0});
  rle.insert(rle.end(), {0, 3, 1});
  Fields bigRle{.Width = 4096,
                .Height = 4096,
                .BitsPerPixel = 8,
                .Compression = 1,
                .Palette = {0, 0xFFFFFF},
                .ColoursUsed = 2,
                .Data = rle};
  bigRle.ImageSize = static_cast<std::uint32_t>(rle.size());
  // A 4096 x 4096 1-bit image (2 MiB; 16 MiB decoded) with one colour and
  // its last pixel set: refused by the index check before decoding.
  Fields bigIndexed{.Width = 4096,
                    .Height = 4096,
                    .BitsPerPixel = 1,
                    .Palette = {0},
                    .ColoursUsed = 1,
                    .Data = std::vector<std::uint8_t>(4096 / 8 * 4096, 0)};
  bigIndexed.Data.back() = 1;
  const Case cases[] = {
      {"AbsurdSizeIn72Bytes", Build({.Width = 6097152,
                                     .Height = 131072,
                                     .BitsPerPixel = 24,
                                     .Data = std::vector<std::uint8_t>(18, 0)})},
      {"HugeImageWithNoData", Build({.Width = 4096, .Height = 4096, .BitsPerPixel = 32})},
      {"BrokenRunLengthData", Build(bigRle)},
      {"IndexBeyondPalette", Build(bigIndexed)},
  };
  constexpr std::size_t FirstReadChunk = 1 << 16;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LE(LargestBlockOfRefusedLoad(c.file), c.file.size() + FirstReadChunk);
  }
}

// A few bytes of run-length data stand for 4096 x 4096 pixels: 16 MiB as
// read, 64 MiB once the surface has made them 32 bits, the largest block.
TEST(BmpAllocation, TheLargestSurfaceAsksForNoBlockAbove64MiB) {
  const std::vector<std::uint8_t> file = bmp_file::Build({.Width = 4096,
                                                          .Height = 4096,
                                                          .BitsPerPixel = 8,
                                                          .Compression = 1,
                                                          .Palette = {0, 0xFFFFFF},
                                                          .ColoursUsed = 2,
                                                          .ImageSize = 2,
                                                          .Data = {0, 1}});
  TABitmap surface;
  std::istringstream stream(bmp_file::AsString(file));
  allocation_counter::Start();
  surface.LoadFromStream(stream);
  const std::size_t largest = allocation_counter::Stop();
  EXPECT_EQ(surface.Width(), 4096);
  EXPECT_EQ(surface.Height(), 4096);
  EXPECT_EQ(largest, std::size_t{64} << 20);
}

}  // namespace
