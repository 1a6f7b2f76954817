#pragma once
// Memory that holds a 32-bit bitmap's pixels, lent by the backend so that
// the picture is drawn where the window system reads it and shown without a
// copy. Where the backend lends none, the bitmap keeps its pixels on the
// heap.
//
// Layout: width x height pixels of 4 bytes (blue, green, red, a fourth byte
// never shown), row 0 at the top, rows 4 x width bytes apart with no gap.

#include <cstdint>

namespace platform {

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
};

}  // namespace platform
