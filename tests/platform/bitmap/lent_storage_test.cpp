// Where a bitmap keeps its pixels: a 32-bit image in storage the backend
// lends, anything else (or where the backend lends none) on the heap; and
// the writers that wait until the window system has stopped reading.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "platform/bitmap/bitmap.h"
#include "platform/core/application.h"
#include "platform/core/services.h"
#include "platform/memory/memory_backend.h"
#include "tests/support/bitmap_probe.h"
#include "tests/support/bmp_file.h"

namespace {

using platform::LentPixels;
using platform::MemoryBackend;
using platform::PixelFormat;
using platform::TBitmap;

// The backend every bitmap and surface test runs over.
MemoryBackend& Backend() {
  return dynamic_cast<MemoryBackend&>(platform::Application().GetBackend());
}

// The storage lent last, as the backend sees it now.
LentPixels LastLent() { return Backend().Lent().back(); }

// Lends again whatever a test changed.
class LentStorage : public testing::Test {
 protected:
  void TearDown() override { Backend().SetLendsPixels(true); }
};

TEST_F(LentStorage, A32BitImageLivesInTheBackendsStorageAndResizingMovesIt) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(PixelFormat::pf32bit);
  bitmap.SetWidth(3);
  const std::size_t lentBefore = Backend().Lent().size();
  bitmap.SetHeight(2);  // the first size with pixels
  ASSERT_EQ(Backend().Lent().size(), lentBefore + 1);
  const LentPixels first = LastLent();
  EXPECT_EQ(first.Width, 3);
  EXPECT_EQ(first.Height, 2);
  EXPECT_EQ(bitmap.PixelData(), first.Data);
  EXPECT_EQ(bitmap.Handle().Storage, first.Storage);
  EXPECT_EQ(bitmap.Handle().Stride, 12);
  bitmap.ScanLine(1)[4] = 0x5A;

  bitmap.SetWidth(4);
  const LentPixels second = LastLent();
  EXPECT_EQ(second.Width, 4);
  EXPECT_EQ(bitmap.PixelData(), second.Data);
  EXPECT_EQ(bitmap.Handle().Storage, second.Storage);
  EXPECT_EQ(bitmap.ScanLine(1)[4], 0x5A);  // kept across the move
  EXPECT_TRUE(Backend().Lent()[lentBefore].Released);
  EXPECT_FALSE(LastLent().Released);

  // Converting to 24 bits leaves lent storage for the heap.
  bitmap.SetPixelFormat(PixelFormat::pf24bit);
  EXPECT_TRUE(LastLent().Released);
  EXPECT_EQ(bitmap.Handle().Storage, nullptr);
  EXPECT_NE(bitmap.PixelData(), nullptr);
}

TEST_F(LentStorage, OtherFormatsLoadsAndABackendThatLendsNoneUseTheHeap) {
  const std::size_t lentBefore = Backend().Lent().size();
  TBitmap indexed, trueColour, loaded, unlent;
  indexed.SetPixelFormat(PixelFormat::pf8bit);
  indexed.SetWidth(2);
  indexed.SetHeight(2);
  trueColour.SetWidth(2);
  trueColour.SetHeight(2);
  std::istringstream file(bmp_file::AsString(
      bmp_file::Build({.Width = 1, .Height = 1, .BitsPerPixel = 32, .Data = {1, 2, 3, 0}})));
  loaded.LoadFromStream(file);
  ASSERT_EQ(loaded.GetPixelFormat(), PixelFormat::pf32bit);
  Backend().SetLendsPixels(false);
  unlent.SetPixelFormat(PixelFormat::pf32bit);
  unlent.SetWidth(2);
  unlent.SetHeight(2);
  EXPECT_EQ(Backend().Lent().size(), lentBefore);
  for (const TBitmap* bitmap : {&indexed, &trueColour, &loaded, &unlent}) {
    EXPECT_EQ(bitmap->Handle().Storage, nullptr);
    EXPECT_NE(bitmap->PixelData(), nullptr);
  }
  EXPECT_EQ(probe::RgbAt(loaded, 0, 0), 0x030201u);
  EXPECT_EQ(probe::RgbAt(unlent, 1, 1), 0u);
}

TEST_F(LentStorage, AnEmptyImageAsksForNoStorage) {
  const std::size_t lentBefore = Backend().Lent().size();
  TBitmap bitmap;
  bitmap.SetPixelFormat(PixelFormat::pf32bit);
  bitmap.SetWidth(500);
  EXPECT_EQ(Backend().Lent().size(), lentBefore);
  EXPECT_EQ(bitmap.PixelData(), nullptr);
  EXPECT_EQ(bitmap.Handle().Storage, nullptr);
}

// Where the backend cannot lend, the operation raises its error and the
// bitmap stays exactly as it was.
TEST_F(LentStorage, AFailedLendingLeavesTheBitmapAsItWas) {
  TBitmap source;
  source.SetPixelFormat(PixelFormat::pf32bit);
  source.SetWidth(2);
  source.SetHeight(2);
  source.ScanLine(1)[2] = 0x77;
  struct Case {
    const char* name;
    PixelFormat format;  // the bitmap's before the operation
    void (*operation)(TBitmap& bitmap, const TBitmap& source);
  };
  const Case cases[] = {
      {"Resize", PixelFormat::pf32bit, [](TBitmap& b, const TBitmap&) { b.SetWidth(5); }},
      {"Assign", PixelFormat::pf32bit, [](TBitmap& b, const TBitmap& s) { b.Assign(s); }},
      {"ConvertTo32Bits", PixelFormat::pf24bit,
       [](TBitmap& b, const TBitmap&) { b.SetPixelFormat(PixelFormat::pf32bit); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap bitmap;
    bitmap.SetPixelFormat(c.format);
    bitmap.SetWidth(3);
    bitmap.SetHeight(2);
    bitmap.ScanLine(1)[5] = 0x42;
    const probe::State before = probe::Capture(bitmap);
    Backend().FailNextLending(8, "Not enough memory resources are available");
    try {
      c.operation(bitmap, source);
      ADD_FAILURE() << "the operation went on without its storage";
    } catch (const platform::PlatformError& error) {
      EXPECT_EQ(error.Code(), 8);
    }
    EXPECT_EQ(probe::Capture(bitmap), before);
  }
}

// A window that reads a frame after it was put: the program's own writers
// wait for the read to end, a write through the plain address without
// AwaitWritable is caught, and after an await it is not.
TEST_F(LentStorage, WritersWaitUntilTheShownFrameHasBeenRead) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(PixelFormat::pf32bit);
  bitmap.SetWidth(4);
  bitmap.SetHeight(4);
  platform::WindowDescription description;
  description.ClientWidth = 4;
  description.ClientHeight = 4;
  const std::unique_ptr<platform::NativeWindow> window = Backend().CreateMainWindow(description);
  const auto show = [&] {
    platform::BitBlt(*window, 0, 0, 4, 4, bitmap.Handle(), 0, 0, platform::RasterOp::SRCCOPY);
  };
  struct Write {
    const char* name;
    void (*write)(TBitmap&);
    bool awaits;
  };
  const Write writes[] = {
      {"FillRect",
       [](TBitmap& b) {
         b.Canvas().Brush.Color = platform::RGB(9, 8, 7);
         b.Canvas().FillRect({1, 1, 3, 3});
       },
       true},
      {"ScanLine", [](TBitmap& b) { b.ScanLine(2)[0] ^= 0xFF; }, true},
      {"AwaitWritableThenPixelData",
       [](TBitmap& b) {
         b.AwaitWritable();
         b.PixelData()[5] ^= 0xFF;
       },
       true},
      {"PixelDataAlone", [](TBitmap& b) { b.PixelData()[5] ^= 0xFF; }, false},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.name);
    show();
    const LentPixels shown = LastLent();
    ASSERT_EQ(Backend().Frames().back().FromLent, shown.Storage);
    ASSERT_TRUE(shown.BeingRead);
    w.write(bitmap);
    EXPECT_EQ(LastLent().BeingRead, !w.awaits);
    EXPECT_EQ(LastLent().Awaits - shown.Awaits, w.awaits ? 1 : 0);
    show();  // a read not awaited ends here, and is judged
    EXPECT_EQ(LastLent().WritesWhileRead - shown.WritesWhileRead, w.awaits ? 0 : 1);
    bitmap.AwaitWritable();
  }
}

}  // namespace
