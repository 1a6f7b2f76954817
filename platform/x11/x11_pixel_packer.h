#pragma once
// The picture's pixels (blue, green, red, a fourth byte) written as the
// pixels of a TrueColor visual of any channel layout, 16, 24 or 32 bits a
// pixel: what a window whose visual does not take the picture's bytes as
// they are is sent. A 32-bit visual's spare bits are its alpha, set opaque
// so that a compositor does not show the window see-through. Internal to
// the X11 backend.

#include <cstdint>

#include "platform/core/colour.h"
#include "platform/x11/x11_visual.h"

namespace platform {

class X11PixelPacker {
 public:
  // `msbFirst`: the server's image byte order puts the most significant
  // byte first.
  X11PixelPacker(const VisualDescription& visual, bool msbFirst);

  int BytesPerPixel() const { return bytesPerPixel_; }
  // Writes `count` picture pixels from `from` as the visual's at `to`.
  void Pack(const std::uint8_t* from, std::uint8_t* to, std::int32_t count) const;
  // The visual's pixel for a plain RGB colour value (red in bits 0-7).
  std::uint32_t PixelOf(Colour rgb) const;

 private:
  struct Channel {
    int shift = 0;  // of the channel's lowest bit
    int drop = 0;   // low bits of the 8-bit value the channel does not keep
  };
  std::uint32_t Pixel(std::uint8_t blue, std::uint8_t green, std::uint8_t red) const {
    return (static_cast<std::uint32_t>(red >> red_.drop) << red_.shift) |
           (static_cast<std::uint32_t>(green >> green_.drop) << green_.shift) |
           (static_cast<std::uint32_t>(blue >> blue_.drop) << blue_.shift) | opaque_;
  }

  Channel red_, green_, blue_;
  std::uint32_t opaque_ = 0;
  int bytesPerPixel_;
  bool msbFirst_;
};

}  // namespace platform
