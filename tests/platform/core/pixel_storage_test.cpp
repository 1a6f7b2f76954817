// When a window shows a copy's source where its pixels lie: the one rule
// every backend asks, over storages of its own, of another lender and of
// the heap.

#include "platform/core/pixel_storage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace platform {
namespace {

class TestStorage final : public PixelStorage {
 public:
  TestStorage(const PixelLender* lender, std::int32_t width, std::int32_t height)
      : bytes_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    if (lender != nullptr) MarkLent(*lender, bytes_.data(), width, height);
  }
  std::uint8_t* Data() override { return bytes_.data(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

TEST(ShownAsLent, OnlyALendersOwnPixelsExactlyAsLentAtScaleOne) {
  const PixelLender ours, theirs;
  TestStorage own(&ours, 600, 450);
  TestStorage other(&theirs, 600, 450);
  TestStorage heap(nullptr, 600, 450);
  const BitmapHandle asLent{own.Data(), 600, 450, 4 * 600, PixelFormat::pf32bit, nullptr, &own};
  struct Case {
    const char* what;
    BitmapHandle source;
    Scale scale;
    bool shownAsLent;
  };
  BitmapHandle offset = asLent;
  offset.Pixels += 4;
  BitmapHandle narrower = asLent;
  narrower.Width = 599;
  narrower.Stride = 4 * 599;
  BitmapHandle lower = asLent;
  lower.Height = 449;
  BitmapHandle padded = asLent;
  padded.Stride += 4;
  BitmapHandle paletted = asLent;
  paletted.Format = PixelFormat::pf8bit;
  BitmapHandle anotherLenders = asLent;
  anotherLenders.Pixels = other.Data();
  anotherLenders.Storage = &other;
  BitmapHandle onTheHeap = asLent;
  onTheHeap.Pixels = heap.Data();
  onTheHeap.Storage = &heap;
  BitmapHandle noStorage = asLent;
  noStorage.Storage = nullptr;
  const Case cases[] = {
      {"the lender's own, as lent, at scale 1", asLent, Scale{1}, true},
      {"the same above scale 1: enlarged", asLent, Scale{2}, false},
      {"from a pixel past the first", offset, Scale{1}, false},
      {"narrower than lent", narrower, Scale{1}, false},
      {"lower than lent", lower, Scale{1}, false},
      {"rows further apart", padded, Scale{1}, false},
      {"another format", paletted, Scale{1}, false},
      {"another lender's", anotherLenders, Scale{1}, false},
      {"the heap's", onTheHeap, Scale{1}, false},
      {"no storage", noStorage, Scale{1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TestStorage* shown = ShownAsLent<TestStorage>(c.source, ours, c.scale);
    EXPECT_EQ(shown, c.shownAsLent ? &own : nullptr);
  }
  EXPECT_EQ(OwnStorage<TestStorage>(&other, theirs), &other);
  EXPECT_EQ(OwnStorage<TestStorage>(&heap, ours), nullptr);
  EXPECT_EQ(heap.Lender(), nullptr);
}

}  // namespace
}  // namespace platform
