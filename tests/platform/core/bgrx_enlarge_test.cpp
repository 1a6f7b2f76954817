// The copy onto a client area shown at a whole-number scale: every logical
// pixel written is a block of S x S device pixels of the colour the plain
// copy gives it, and nothing else is touched.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/bgrx_image.h"
#include "platform/core/error.h"

namespace {

using platform::BgrxView;
using platform::BitmapHandle;
using platform::CopyRegion;
using platform::PixelFormat;
using platform::Scale;

constexpr std::uint8_t Untouched = 0xAB;

// A source of width x height pixels, each with its own colour and a fourth
// byte that must not be shown.
struct Source {
  Source(PixelFormat format, std::int32_t width, std::int32_t height)
      : bytes(static_cast<std::size_t>(width + 1) * height * 4) {
    const int pixelBytes = platform::BytesPerPixel(format);
    handle = BitmapHandle{nullptr, width, height, (width + 1) * pixelBytes, format, nullptr};
    for (int i = 0; i < 256; ++i) palette[i] = static_cast<std::uint32_t>(i * 0x010307u);
    if (format == PixelFormat::pf8bit) handle.Palette = &palette;
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    handle.Pixels = bytes.data();
  }
  std::vector<std::uint8_t> bytes;
  platform::PaletteEntries palette{};
  BitmapHandle handle;
};

struct Image {
  Image(std::int32_t width, std::int32_t height)
      : width(width), height(height), bytes(static_cast<std::size_t>(width) * height * 4, Untouched) {}
  BgrxView View() { return BgrxView{bytes.data(), width, height}; }
  const std::uint8_t* At(std::int32_t x, std::int32_t y) const {
    return &bytes[(static_cast<std::size_t>(y) * width + x) * 4];
  }
  std::int32_t width;
  std::int32_t height;
  std::vector<std::uint8_t> bytes;
};

// What the enlarged copy must give: the plain copy onto the logical client
// area, each of its pixels then made a block; the device pixels beyond
// S times the logical area stay as they were.
Image Enlarged(const Image& logical, Scale scale, std::int32_t deviceWidth, std::int32_t deviceHeight) {
  Image device(deviceWidth, deviceHeight);
  for (std::int32_t y = 0; y < logical.height * scale.Factor; ++y) {
    for (std::int32_t x = 0; x < logical.width * scale.Factor; ++x) {
      std::memcpy(&device.bytes[(static_cast<std::size_t>(y) * deviceWidth + x) * 4],
                  logical.At(x / scale.Factor, y / scale.Factor), 4);
    }
  }
  return device;
}

TEST(EnlargeIntoBgrx, EachPixelOfThePlainCopyBecomesABlockOfItsColour) {
  struct Case {
    const char* what;
    PixelFormat format;
    std::int32_t factor;
    std::int32_t x, y, width, height, sourceX, sourceY;
  };
  const Case cases[] = {
      {"whole source inside", PixelFormat::pf32bit, 2, 1, 1, 11, 4, 0, 0},
      {"whole source inside", PixelFormat::pf32bit, 3, 1, 1, 11, 4, 0, 0},
      {"whole source inside", PixelFormat::pf32bit, 5, 1, 1, 11, 4, 0, 0},
      {"whole source inside", PixelFormat::pf32bit, 8, 1, 1, 11, 4, 0, 0},
      {"whole source inside", PixelFormat::pf32bit, 1, 1, 1, 11, 4, 0, 0},
      {"off the left and top", PixelFormat::pf32bit, 2, -2, -1, 11, 4, 0, 0},
      {"off the right and bottom", PixelFormat::pf32bit, 3, 4, 3, 11, 4, 0, 0},
      {"from inside the source", PixelFormat::pf32bit, 2, 0, 0, 3, 2, 2, 1},
      {"past the source's edge", PixelFormat::pf32bit, 3, 0, 0, 20, 9, 3, 2},
      {"a single pixel", PixelFormat::pf32bit, 3, 5, 4, 1, 1, 10, 3},
      {"nothing in common", PixelFormat::pf32bit, 2, 13, 0, 11, 4, 0, 0},
      {"empty size", PixelFormat::pf32bit, 2, 0, 0, 0, 4, 0, 0},
      {"24 bits", PixelFormat::pf24bit, 2, -1, 1, 11, 4, 1, 0},
      {"24 bits", PixelFormat::pf24bit, 3, 1, 0, 11, 4, 0, 0},
      {"8 bits", PixelFormat::pf8bit, 2, 1, -1, 11, 4, 0, 0},
      {"8 bits", PixelFormat::pf8bit, 3, 0, 1, 11, 4, 1, 1},
  };
  constexpr std::int32_t LogicalWidth = 13, LogicalHeight = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " at scale " << c.factor);
    const Scale scale{c.factor};
    const Source source(c.format, 11, 4);
    Image logical(LogicalWidth, LogicalHeight);
    const CopyRegion plain = platform::CopyIntoBgrx(logical.View(), c.x, c.y, c.width, c.height,
                                                    source.handle, c.sourceX, c.sourceY);
    // One device column and row more than S times the client: left alone.
    const std::int32_t deviceWidth = LogicalWidth * c.factor + 1;
    const std::int32_t deviceHeight = LogicalHeight * c.factor + 1;
    Image device(deviceWidth, deviceHeight);
    const CopyRegion region =
        platform::EnlargeIntoBgrx(device.View(), scale, c.x, c.y, c.width, c.height, source.handle,
                                  c.sourceX, c.sourceY);
    EXPECT_EQ(region.DestX, plain.DestX);
    EXPECT_EQ(region.DestY, plain.DestY);
    EXPECT_EQ(region.Width, plain.Width);
    EXPECT_EQ(region.Height, plain.Height);
    const Image expected = Enlarged(logical, scale, deviceWidth, deviceHeight);
    int wrong = 0;
    for (std::int32_t y = 0; y < deviceHeight; ++y) {
      for (std::int32_t x = 0; x < deviceWidth; ++x) {
        if (std::memcmp(device.At(x, y), expected.At(x, y), 4) != 0 && ++wrong <= 3) {
          ADD_FAILURE() << "device pixel " << x << "," << y;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(EnlargeIntoBgrx, ClearsTheFourthByteAndRefusesWhatThePlainCopyRefuses) {
  Source source(PixelFormat::pf32bit, 2, 2);
  std::memset(source.bytes.data(), 0xFF, source.bytes.size());
  Image device(4, 4);
  platform::EnlargeIntoBgrx(device.View(), Scale{2}, 0, 0, 2, 2, source.handle, 0, 0);
  for (std::size_t i = 0; i < device.bytes.size(); ++i) {
    ASSERT_EQ(device.bytes[i], i % 4 == 3 ? 0 : 0xFF) << "byte " << i;
  }

  BitmapHandle shortRows = source.handle;
  shortRows.Stride = 7;
  EXPECT_THROW(platform::EnlargeIntoBgrx(device.View(), Scale{2}, 0, 0, 2, 2, shortRows, 0, 0),
               platform::PlatformError);
  Source indexed(PixelFormat::pf8bit, 2, 2);
  indexed.handle.Palette = nullptr;
  EXPECT_THROW(platform::EnlargeIntoBgrx(device.View(), Scale{2}, 0, 0, 2, 2, indexed.handle, 0, 0),
               platform::PlatformError);
  const Image before = device;
  EXPECT_TRUE(platform::EnlargeIntoBgrx(device.View(), Scale{2}, 0, 0, 2, 2, BitmapHandle{}, 0, 0)
                  .Empty());
  EXPECT_EQ(device.bytes, before.bytes);
}

// A view may ask for another fourth byte (a buffer that a compositor's
// screenshot tool reads as opacity): every copy and fill gives every pixel
// it writes that byte and the same colour as with 0.
TEST(CopyAtScale, GivesEveryPixelWrittenTheViewsFourthByte) {
  for (PixelFormat format : {PixelFormat::pf8bit, PixelFormat::pf24bit, PixelFormat::pf32bit}) {
    for (std::int32_t factor : {1, 2, 3, 4}) {
      SCOPED_TRACE(testing::Message() << "bits " << platform::BytesPerPixel(format) * 8
                                      << ", scale " << factor);
      Source source(format, 9, 3);
      Image cleared(9 * factor, 3 * factor), opaque(9 * factor, 3 * factor);
      BgrxView opaqueView = opaque.View();
      opaqueView.Fourth = 0xFF;
      platform::CopyAtScale(cleared.View(), Scale{factor}, 0, 0, 9, 3, source.handle, 0, 0);
      platform::CopyAtScale(opaqueView, Scale{factor}, 0, 0, 9, 3, source.handle, 0, 0);
      for (std::size_t i = 0; i < opaque.bytes.size(); ++i) {
        ASSERT_EQ(opaque.bytes[i], i % 4 == 3 ? 0xFF : cleared.bytes[i]) << "byte " << i;
      }
    }
  }
  Image filled(3, 2);
  BgrxView view = filled.View();
  view.Fourth = 0xFF;
  platform::FillBgrx(view, 0x112233);
  for (std::size_t i = 0; i < filled.bytes.size(); i += 4) {
    EXPECT_EQ(filled.bytes[i], 0x11);  // blue, the colour value's top byte
    EXPECT_EQ(filled.bytes[i + 2], 0x33);
    EXPECT_EQ(filled.bytes[i + 3], 0xFF) << "pixel " << i / 4;
  }
}

}  // namespace
