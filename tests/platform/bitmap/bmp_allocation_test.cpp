// A refused BMP file costs no memory beyond its own bytes: whatever size its
// header claims, the reader asks for no block larger than the file and one
// 64 KiB read chunk before it refuses. An accepted one costs at most its
// pixels, and the largest image a surface can hold asks for no block above
// 64 MiB. A load holds no more than its final image and one input buffer at
// once, and where the memory for the image is refused, the bitmap stays
// exactly as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>

#include "platform/bitmap/bitmap.h"
#include "platform/core/error.h"
#include "surface/ABitmap.h"
#include "tests/platform/bitmap/allocation_counter.h"
#include "tests/support/bitmap_probe.h"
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
  const std::size_t largest = allocation_counter::Stop().LargestBlock;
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
  const std::size_t largest = allocation_counter::Stop().LargestBlock;
  EXPECT_EQ(surface.Width(), 4096);
  EXPECT_EQ(surface.Height(), 4096);
  EXPECT_EQ(largest, std::size_t{64} << 20);
}


// A file on disk for as long as the object lives.
struct TempBmpFile {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("kibra_bmp_allocation_test_" +
                                std::to_string(std::random_device{}()) + ".bmp");
  explicit TempBmpFile(const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  ~TempBmpFile() { std::filesystem::remove(path); }
};

// An image of `width` x `height` pixels of `bitsPerPixel` (8: over a
// four-colour palette), every pixel different from its neighbours.
std::vector<std::uint8_t> PatternFile(std::int32_t width, std::int32_t height, int bitsPerPixel) {
  bmp_file::Fields fields{.Width = width,
                          .Height = height,
                          .BitsPerPixel = static_cast<std::uint16_t>(bitsPerPixel)};
  if (bitsPerPixel == 8) {
    fields.Palette = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
    fields.ColoursUsed = 4;
  }
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * bitsPerPixel / 8 + 3) / 4 * 4;
  fields.Data.resize(rowBytes * static_cast<std::size_t>(height));
  for (std::size_t i = 0; i < fields.Data.size(); ++i) {
    fields.Data[i] = static_cast<std::uint8_t>(bitsPerPixel == 8 ? i % 4 : i * 7);
  }
  return bmp_file::Build(fields);
}

constexpr std::size_t InputBuffer = std::size_t{1} << 16;

// The bytes held at the peak of a load, against the image it ends with:
// the final image and one input buffer (a row, or a chunk of the stream),
// not the image twice over in two formats.
TEST(BmpAllocation, ALoadHoldsItsFinalImageAndOneInputBufferAtMost) {
  const std::string file = bmp_file::AsString(PatternFile(4096, 4096, 24));
  const TempBmpFile onDisk(file);
  struct Case {
    const char* name;
    bool surface;
    bool fromFile;
    std::size_t imageBytes;
  };
  const std::size_t pixels = std::size_t{4096} * 4096;
  const Case cases[] = {
      {"SurfaceFromStream", true, false, 4 * pixels},
      {"SurfaceFromFile", true, true, 4 * pixels},
      {"PlainBitmapFromStream", false, false, 3 * pixels},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<platform::TBitmap> bitmap =
        c.surface ? std::make_unique<TABitmap>() : std::make_unique<platform::TBitmap>();
    // The string stream's copy of the file is made before counting starts.
    std::istringstream stream(c.fromFile ? std::string() : file);
    allocation_counter::Start();
    if (c.fromFile) {
      bitmap->LoadFromFile(onDisk.path.string());
    } else {
      bitmap->LoadFromStream(stream);
    }
    const allocation_counter::Counts counts = allocation_counter::Stop();
    ASSERT_EQ(bitmap->Width(), 4096);
    EXPECT_EQ(bitmap->GetPixelFormat(),
              c.surface ? platform::PixelFormat::pf32bit : platform::PixelFormat::pf24bit);
    EXPECT_EQ(probe::RgbAt(*bitmap, 1, 4095), 0x231C15u);  // the first stored row's second pixel
    std::cout << c.name << ": " << counts.PeakBytes << " bytes at the peak, image "
              << c.imageBytes << "\n";
    EXPECT_GE(counts.PeakBytes, c.imageBytes);
    EXPECT_LE(counts.PeakBytes, c.imageBytes + InputBuffer);
  }
}

// Where the memory for the 32-bit image is refused, Assign and the loads
// leave the surface exactly as it was: its size, format, pixels and palette.
TEST(SurfaceWidening, ARefusedImageLeavesTheSurfaceAsItWas) {
  // 128 x 128: 64 KiB in 32 bits, the only block of that size a load asks for.
  constexpr std::size_t WideBytes = 4 * 128 * 128;
  const std::string indexed = bmp_file::AsString(PatternFile(128, 128, 8));
  const std::string trueColour = bmp_file::AsString(PatternFile(128, 128, 24));
  const TempBmpFile indexedOnDisk(indexed);
  platform::TBitmap indexedSource, trueColourSource;
  {
    std::istringstream a(indexed), b(trueColour);
    indexedSource.LoadFromStream(a);
    trueColourSource.LoadFromStream(b);
  }
  struct Case {
    const char* name;
    std::function<void(TABitmap&)> operation;
  };
  const Case cases[] = {
      {"LoadFromStream8",
       [&](TABitmap& surface) {
         std::istringstream stream(indexed);
         surface.LoadFromStream(stream);
       }},
      {"LoadFromStream24",
       [&](TABitmap& surface) {
         std::istringstream stream(trueColour);
         surface.LoadFromStream(stream);
       }},
      {"LoadFromFile8",
       [&](TABitmap& surface) { surface.LoadFromFile(indexedOnDisk.path.string()); }},
      {"Assign8", [&](TABitmap& surface) { surface.Assign(indexedSource); }},
      {"Assign24", [&](TABitmap& surface) { surface.Assign(trueColourSource); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TABitmap surface;
    surface.SetWidth(3);
    surface.SetHeight(2);
    surface.Canvas().Brush.Color = platform::RGB(1, 2, 3);
    surface.Canvas().FillRect({0, 0, 2, 2});
    const probe::State before = probe::Capture(surface);
    allocation_counter::Start();
    allocation_counter::RefuseBlocksFrom(WideBytes);
    try {
      c.operation(surface);
      ADD_FAILURE() << "the operation took the image without its 32-bit memory";
    } catch (const platform::PlatformError& error) {
      EXPECT_EQ(error.Code(), platform::ErrorNotEnoughMemory) << error.Text();
    }
    allocation_counter::Stop();
    EXPECT_EQ(probe::Capture(surface), before);
    // With the memory there, the same operation ends in 32 bits.
    c.operation(surface);
    EXPECT_EQ(surface.GetPixelFormat(), platform::PixelFormat::pf32bit);
    EXPECT_EQ(surface.Width(), 128);
  }
}

}  // namespace
