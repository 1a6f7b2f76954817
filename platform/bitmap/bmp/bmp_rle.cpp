#include "platform/bitmap/bmp/bmp_rle.h"

#include "platform/bitmap/bmp/bmp_bytes.h"

namespace platform::bmp {

namespace {

// The position of the next pixel, in stored order: row 0 is the bottom row.
struct Cursor {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

class RunWriter {
 public:
  RunWriter(const BmpLayout& layout, std::uint8_t* indices) : layout_(layout), indices_(indices) {}

  // Checks that `count` pixels from the cursor stay on its row and in the image.
  void CheckRun(const Cursor& at, std::int64_t count) const {
    if (at.y >= layout_.Height) Refuse("run-length data goes past the last row");
    if (at.x + count > layout_.Width) Refuse("run-length data goes past the end of a row");
  }

  void CheckIndex(unsigned index) const {
    if (index >= layout_.ColourCount) Refuse("a palette index lies beyond the palette");
  }

  void Put(const Cursor& at, std::int64_t offset, std::uint8_t index) {
    if (indices_ == nullptr) return;
    const std::int64_t imageRow = layout_.Height - 1 - at.y;
    indices_[imageRow * layout_.Width + at.x + offset] = index;
  }

 private:
  const BmpLayout& layout_;
  std::uint8_t* indices_;
};

// The index of pixel `i` of a run whose byte (RLE4: two nibbles, high first)
// repeats or whose bytes follow one another.
std::uint8_t NibbleOf(std::uint8_t byte, std::int64_t i) {
  return static_cast<std::uint8_t>(i % 2 == 0 ? byte >> 4 : byte & 0x0F);
}

}  // namespace

void WalkRunLength(const BmpLayout& layout, std::span<const std::uint8_t> data,
                   std::uint8_t* indices) {
  const bool fourBit = layout.Coding == BmpCoding::Rle4;
  RunWriter writer(layout, indices);
  Cursor at;
  std::size_t p = 0;
  while (p < data.size()) {
    if (data.size() - p < 2) Refuse("run-length data ends inside a command");
    const std::uint8_t count = data[p];
    const std::uint8_t value = data[p + 1];
    p += 2;
    if (count > 0) {
      // An encoded run: `count` pixels of one index (RLE4: two alternating).
      writer.CheckRun(at, count);
      for (std::int64_t i = 0; i < count; ++i) {
        const std::uint8_t index = fourBit ? NibbleOf(value, i) : value;
        if (i < 2) writer.CheckIndex(index);
        writer.Put(at, i, index);
      }
      at.x += count;
      continue;
    }
    switch (value) {
      case 0:  // end of line
        if (at.y >= layout.Height) Refuse("run-length data goes past the last row");
        at.x = 0;
        ++at.y;
        break;
      case 1:  // end of image
        return;
      case 2: {  // move right and up
        if (data.size() - p < 2) Refuse("run-length data ends inside a command");
        at.x += data[p];
        at.y += data[p + 1];
        p += 2;
        if (at.x > layout.Width || at.y >= layout.Height) {
          Refuse("a run-length move leaves the image");
        }
        break;
      }
      default: {  // `value` indices stored one by one, padded to a 2-byte boundary
        const std::size_t stored = fourBit ? (value + 1u) / 2 : value;
        const std::size_t padded = stored + stored % 2;
        if (data.size() - p < padded) Refuse("run-length data ends inside a literal run");
        writer.CheckRun(at, value);
        for (std::int64_t i = 0; i < value; ++i) {
          const std::uint8_t index = fourBit ? NibbleOf(data[p + i / 2], i) : data[p + i];
          writer.CheckIndex(index);
          writer.Put(at, i, index);
        }
        at.x += value;
        p += padded;
        break;
      }
    }
  }
}

}  // namespace platform::bmp
