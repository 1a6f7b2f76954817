#include "platform/bitmap/pixel_memory.h"

#include <cstring>
#include <new>
#include <utility>

#include "platform/core/error.h"
#include "platform/core/services.h"

namespace platform {

namespace {

// The heap block of an image.
class HeapPixels final : public PixelStorage {
 public:
  explicit HeapPixels(std::vector<std::uint8_t>&& bytes) : bytes_(std::move(bytes)) {}
  std::uint8_t* Data() override { return bytes_.data(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

[[noreturn]] void NoMemory() {
  throw PlatformError(ErrorNotEnoughMemory, "Not enough memory for the bitmap");
}

}  // namespace

PixelMemory::PixelMemory(std::unique_ptr<PixelStorage> storage, bool lent)
    : storage_(std::move(storage)), data_(storage_->Data()), lent_(lent) {}

PixelMemory::PixelMemory(PixelMemory&& other) noexcept
    : storage_(std::move(other.storage_)),
      data_(std::exchange(other.data_, nullptr)),
      lent_(std::exchange(other.lent_, false)) {}

PixelMemory& PixelMemory::operator=(PixelMemory&& other) noexcept {
  if (this != &other) {
    storage_ = std::move(other.storage_);
    data_ = std::exchange(other.data_, nullptr);
    lent_ = std::exchange(other.lent_, false);
  }
  return *this;
}

PixelMemory PixelMemory::ForImage(std::int32_t width, std::int32_t height, PixelFormat format) {
  if (width <= 0 || height <= 0) return PixelMemory();
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                            static_cast<std::size_t>(BytesPerPixel(format));
  if (format == PixelFormat::pf32bit) {
    if (std::unique_ptr<PixelStorage> lent = LendPixels(width, height)) {
      PixelMemory memory(std::move(lent), true);
      // A fresh image is black whatever the lender's memory held before.
      std::memset(memory.data_, 0, bytes);
      return memory;
    }
  }
  try {
    return FromBytes(std::vector<std::uint8_t>(bytes, 0));
  } catch (const std::bad_alloc&) {
    NoMemory();
  }
}

PixelMemory PixelMemory::FromBytes(std::vector<std::uint8_t>&& bytes) {
  if (bytes.empty()) return PixelMemory();
  try {
    return PixelMemory(std::make_unique<HeapPixels>(std::move(bytes)), false);
  } catch (const std::bad_alloc&) {
    NoMemory();
  }
}

}  // namespace platform
