#pragma once
// Where a bitmap's pixels live: storage lent by the application's backend,
// so that a 32-bit image is drawn where the window system reads it, or a
// plain block on the heap where the backend lends none (or the image is not
// 32 bits, or there is no backend).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/pixel_storage.h"
#include "platform/core/pixels.h"

namespace platform {

class PixelMemory {
 public:
  PixelMemory() = default;  // no pixels
  // Moving leaves the source with no pixels.
  PixelMemory(PixelMemory&& other) noexcept;
  PixelMemory& operator=(PixelMemory&& other) noexcept;

  // Memory for a width x height image of `format`, every byte zero: lent
  // for 32 bits where the backend lends, otherwise from the heap. The size
  // must be within the bitmap limits. Raises PlatformError where neither
  // can be had.
  static PixelMemory ForImage(std::int32_t width, std::int32_t height, PixelFormat format);
  // The heap memory of an image decoded elsewhere, taken over as it is.
  static PixelMemory FromBytes(std::vector<std::uint8_t>&& bytes);

  // Row 0; nullptr when there are no pixels.
  std::uint8_t* Data() const { return data_; }
  // The backend's storage, where it lent this memory; nullptr otherwise.
  const PixelStorage* Lent() const { return lent_ ? storage_.get() : nullptr; }
  // Returns once the pixels may be written (PixelStorage::AwaitWritable).
  void AwaitWritable() const {
    if (lent_) storage_->AwaitWritable();
  }

 private:
  PixelMemory(std::unique_ptr<PixelStorage> storage, bool lent);

  std::unique_ptr<PixelStorage> storage_;
  std::uint8_t* data_ = nullptr;  // storage_->Data(), read once
  bool lent_ = false;
};

}  // namespace platform
