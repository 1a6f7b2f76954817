#pragma once
// Memory that holds a 32-bit bitmap's pixels, lent by the backend so that
// the picture is drawn where the window system reads it and shown without a
// copy. Where the backend lends none, the bitmap keeps its pixels on the
// heap.
//
// Layout: width x height pixels of 4 bytes (blue, green, red, a fourth byte
// never shown), row 0 at the top, rows 4 x width bytes apart with no gap.
//
// A backend knows its own storages by their lender, a PixelLender it keeps
// for as long as its windows may show what it lent, and the rule of when a
// window shows lent pixels where they lie is ShownAsLent's, for every
// backend alike.

#include <cstdint>

#include "platform/core/pixels.h"
#include "platform/core/scale.h"

namespace platform {

// Who lent a storage; its address is all there is to it.
class PixelLender {
 public:
  PixelLender() = default;
  PixelLender(const PixelLender&) = delete;
  PixelLender& operator=(const PixelLender&) = delete;
};

class PixelStorage {
 public:
  PixelStorage() = default;
  PixelStorage(const PixelStorage&) = delete;
  PixelStorage& operator=(const PixelStorage&) = delete;
  virtual ~PixelStorage() = default;

  // Row 0 of the pixels; valid for the storage's whole life.
  virtual std::uint8_t* Data() = 0;
  // Returns once nothing outside the program (a display server still
  // reading the last frame put from here) reads the pixels, so that they may
  // be written. Cheap when nothing is being read.
  virtual void AwaitWritable() {}

  // Who lent the storage; nobody for the heap's own.
  const PixelLender* Lender() const { return lender_; }
  // Whether `source` is these pixels exactly as lent: from the first, 32
  // bits, of the size lent, rows 4 x width bytes apart.
  bool HoldsAsLent(const BitmapHandle& source) const {
    return lender_ != nullptr && source.Storage == this && source.Pixels == pixels_ &&
           source.Format == PixelFormat::pf32bit && source.Width == width_ &&
           source.Height == height_ && source.Stride == 4 * width_;
  }

 protected:
  // Called by a lender's storage as it is made: the lender, and where and
  // how large the pixels it lends are.
  void MarkLent(const PixelLender& lender, const std::uint8_t* pixels, std::int32_t width,
                std::int32_t height) {
    lender_ = &lender;
    pixels_ = pixels;
    width_ = width;
    height_ = height;
  }

 private:
  const PixelLender* lender_ = nullptr;
  const std::uint8_t* pixels_ = nullptr;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
};

// `storage` as `lender`'s own type where `lender` lent it; nullptr for any
// other storage, and for none.
template <class Own>
const Own* OwnStorage(const PixelStorage* storage, const PixelLender& lender) {
  if (storage == nullptr || storage->Lender() != &lender) return nullptr;
  return static_cast<const Own*>(storage);
}

// The one rule of when a window shows a copy's source where its pixels lie,
// without copying them: at scale 1, from `lender`'s own storage, exactly as
// lent. Then the storage as `lender`'s own type; nullptr where the window
// copies or enlarges the pixels into its own picture (CopyAtScale in
// platform/core/bgrx_image.h).
template <class Own>
const Own* ShownAsLent(const BitmapHandle& source, const PixelLender& lender, Scale scale) {
  const Own* own = OwnStorage<Own>(source.Storage, lender);
  if (own == nullptr || scale.Factor != 1 || !own->HoldsAsLent(source)) return nullptr;
  return own;
}

}  // namespace platform
