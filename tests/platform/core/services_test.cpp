// GetCursorPos and BitBlt through the in-memory backend.

#include "platform/core/services.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/memory/memory_backend.h"

namespace platform {
namespace {

TEST(GetCursorPos, ReadsQueuedPositionsThenTheSteadyOne) {
  MemoryBackend& memory = UseMemoryBackend();
  memory.SetCursorPos({300, 200});
  memory.QueueCursorPos({1, 2});
  memory.QueueCursorPos({-3, 4});
  EXPECT_EQ(GetCursorPos(), (Point{1, 2}));
  EXPECT_EQ(GetCursorPos(), (Point{-3, 4}));
  EXPECT_EQ(GetCursorPos(), (Point{300, 200}));
  EXPECT_EQ(GetCursorPos(), (Point{300, 200}));
  EXPECT_EQ(memory.CursorReads(), 4);
}

TEST(GetCursorPos, AScriptedFailureRaisesThePlatformsCodeAndTextForItsReads) {
  MemoryBackend& memory = UseMemoryBackend();
  memory.SetCursorPos({7, 8});
  memory.FailCursorReads(5, "Access is denied", 2);
  for (int read = 0; read < 2; ++read) {
    SCOPED_TRACE("failing read " + std::to_string(read));
    try {
      GetCursorPos();
      ADD_FAILURE() << "no error raised";
    } catch (const PlatformError& error) {
      EXPECT_EQ(error.Code(), 5);
      EXPECT_EQ(error.Text(), "Access is denied");
    }
  }
  EXPECT_EQ(GetCursorPos(), (Point{7, 8}));

  memory.FailCursorReads(6, "The handle is invalid");
  for (int read = 0; read < 5; ++read) EXPECT_THROW(GetCursorPos(), PlatformError);
  memory.ClearCursorFailure();
  EXPECT_EQ(GetCursorPos(), (Point{7, 8}));
  EXPECT_EQ(memory.CursorReads(), 2 + 1 + 5 + 1);
}

// A small window whose background differs from every source pixel, so an
// untouched client pixel is told apart from a copied one.
class BitBltTest : public ::testing::Test {
 protected:
  static constexpr std::int32_t ClientW = 6;
  static constexpr std::int32_t ClientH = 4;
  static constexpr Colour Background = RGB(10, 20, 30);

  void SetUp() override {
    memory = &UseMemoryBackend();
    WindowDescription description;
    description.ClientWidth = ClientW;
    description.ClientHeight = ClientH;
    description.Color = Background;
    form = std::make_unique<Form>(description);
  }

  MemoryBackend* memory = nullptr;
  std::unique_ptr<Form> form;
};

// Source pixel (x, y) of the test bitmaps: blue 100 + x, green 50 + y, red
// 200; the fourth byte is 0xAB, which must never show.
struct SourceImage {
  SourceImage(std::int32_t width, std::int32_t height) : width(width), height(height) {
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        pixels.insert(pixels.end(), {static_cast<std::uint8_t>(100 + x),
                                     static_cast<std::uint8_t>(50 + y), 200, 0xAB});
      }
    }
  }
  BitmapHandle Handle() const {
    return BitmapHandle{pixels.data(), width, height, 4 * width, PixelFormat::pf32bit, nullptr};
  }
  static Colour At(std::int64_t x, std::int64_t y) {
    return RGB(200, static_cast<std::uint8_t>(50 + y), static_cast<std::uint8_t>(100 + x));
  }
  std::int32_t width;
  std::int32_t height;
  std::vector<std::uint8_t> pixels;
};

std::string Describe(const CopiedFrame& frame) {
  std::ostringstream out;
  for (std::int32_t y = 0; y < frame.Height; ++y) {
    for (std::int32_t x = 0; x < frame.Width; ++x) out << std::hex << frame.ColourAt(x, y) << ' ';
    out << '\n';
  }
  return out.str();
}

TEST_F(BitBltTest, CopiesExactlyThePixelsThatLieOnTheClientAreaAndTheSource) {
  struct Case {
    std::int32_t x, y, width, height, sourceX, sourceY;
  };
  const Case cases[] = {
      {0, 0, 8, 5, 0, 0},    // the whole source, wider and taller than the client
      {2, 1, 2, 2, 0, 0},    // inside
      {-1, -1, 3, 3, 0, 0},  // over the top-left corner
      {5, 3, 4, 4, 0, 0},    // over the bottom-right corner
      {0, 0, 8, 5, 3, 2},    // from inside the source
      {1, 1, 8, 5, -2, -1},  // from before the source's corner
      {6, 0, 2, 2, 0, 0},    // x = client width: nothing
      {0, 4, 2, 2, 0, 0},    // y = client height: nothing
      {0, 0, 3, 3, 8, 0},    // source x = source width: nothing
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0},
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 0, 0},
      {0, 0, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN},
      {-3, 0, INT32_MAX, 1, INT32_MAX, 0},
  };
  const SourceImage source(8, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE("copy " + std::to_string(c.width) + "x" + std::to_string(c.height) + " from (" +
                 std::to_string(c.sourceX) + "," + std::to_string(c.sourceY) + ") to (" +
                 std::to_string(c.x) + "," + std::to_string(c.y) + ")");
    SetUp();  // a fresh window for every case
    BitBlt(form->Handle(), c.x, c.y, c.width, c.height, source.Handle(), c.sourceX, c.sourceY,
           RasterOp::SRCCOPY);
    ASSERT_EQ(memory->Frames().size(), 1u);
    const CopiedFrame& frame = memory->Frames().back();
    ASSERT_EQ(frame.Width, ClientW);
    ASSERT_EQ(frame.Height, ClientH);
    bool same = true;
    for (std::int32_t y = 0; y < ClientH; ++y) {
      for (std::int32_t x = 0; x < ClientW; ++x) {
        // Where this client pixel would read the source from, in 64 bits.
        const std::int64_t fromX = std::int64_t{x} - c.x + c.sourceX;
        const std::int64_t fromY = std::int64_t{y} - c.y + c.sourceY;
        const bool copied = x >= std::int64_t{c.x} && x < std::int64_t{c.x} + c.width &&
                            y >= std::int64_t{c.y} && y < std::int64_t{c.y} + c.height &&
                            fromX >= 0 && fromX < source.width && fromY >= 0 &&
                            fromY < source.height;
        const Colour expected = copied ? SourceImage::At(fromX, fromY) : Background;
        same = same && frame.ColourAt(x, y) == expected;
        EXPECT_EQ(frame.Pixels[static_cast<std::size_t>(y * ClientW + x) * 4 + 3], 0);
      }
    }
    EXPECT_TRUE(same) << Describe(frame);
  }
}

TEST_F(BitBltTest, ConvertsTwentyFourAndEightBitSources) {
  const std::vector<std::uint8_t> bgr = {1, 2, 3, 4, 5, 6};  // two pixels, blue first
  BitBlt(form->Handle(), 0, 0, 2, 1,
         BitmapHandle{bgr.data(), 2, 1, 6, PixelFormat::pf24bit, nullptr}, 0, 0, RasterOp::SRCCOPY);
  EXPECT_EQ(memory->Frames().back().ColourAt(0, 0), RGB(3, 2, 1));
  EXPECT_EQ(memory->Frames().back().ColourAt(1, 0), RGB(6, 5, 4));

  std::array<std::uint32_t, 256> palette{};
  palette[7] = static_cast<std::uint32_t>(RGB(0xAA, 0xBB, 0xCC));
  const std::vector<std::uint8_t> indices = {7, 0, 0, 0};  // a 1-pixel row padded to 4 bytes
  BitBlt(form->Handle(), 3, 2, 1, 1,
         BitmapHandle{indices.data(), 1, 1, 4, PixelFormat::pf8bit, &palette}, 0, 0,
         RasterOp::SRCCOPY);
  EXPECT_EQ(memory->Frames().back().ColourAt(3, 2), RGB(0xAA, 0xBB, 0xCC));
  EXPECT_EQ(memory->Frames().back().ColourAt(0, 0), RGB(3, 2, 1));  // the earlier copy stays
}

TEST_F(BitBltTest, RefusesAMalformedHandleAndCopiesNothingForAnEmptyOne) {
  const std::vector<std::uint8_t> pixels(64, 0xFF);
  EXPECT_THROW(BitBlt(form->Handle(), 0, 0, 2, 2,
                      BitmapHandle{pixels.data(), 4, 2, 12, PixelFormat::pf32bit, nullptr}, 0, 0,
                      RasterOp::SRCCOPY),
               PlatformError);
  EXPECT_THROW(BitBlt(form->Handle(), 0, 0, 2, 2,
                      BitmapHandle{pixels.data(), 4, 2, 4, PixelFormat::pf8bit, nullptr}, 0, 0,
                      RasterOp::SRCCOPY),
               PlatformError);
  BitBlt(form->Handle(), 0, 0, 2, 2, BitmapHandle{}, 0, 0, RasterOp::SRCCOPY);
  ASSERT_EQ(memory->Frames().size(), 1u);
  EXPECT_EQ(memory->Frames().back().ColourAt(0, 0), Background);
  BitBlt(form->Handle(), 0, 0, 0, 2,
         BitmapHandle{pixels.data(), 4, 2, 16, PixelFormat::pf32bit, nullptr}, 0, 0,
         RasterOp::SRCCOPY);
  EXPECT_EQ(memory->Frames().size(), 1u);  // a zero width is no copy at all
}

TEST(MainWindow, ASecondOneIsRefused) {
  UseMemoryBackend();
  Form first{WindowDescription{}};
  try {
    Form second{WindowDescription{}};
    ADD_FAILURE() << "a second main window was created";
  } catch (const PlatformError& error) {
    EXPECT_EQ(error.Code(), ErrorAlreadyExists);
  }
}

}  // namespace
}  // namespace platform
