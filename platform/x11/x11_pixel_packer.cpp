#include "platform/x11/x11_pixel_packer.h"

#include <bit>

namespace platform {

namespace {

int ChannelShift(std::uint32_t mask) { return mask == 0 ? 0 : std::countr_zero(mask); }
int ChannelDrop(std::uint32_t mask) {
  const int width = mask == 0 ? 0 : std::popcount(mask);
  return width >= 8 ? 0 : 8 - width;
}

}  // namespace

X11PixelPacker::X11PixelPacker(const VisualDescription& visual, bool msbFirst)
    : red_{ChannelShift(visual.RedMask), ChannelDrop(visual.RedMask)},
      green_{ChannelShift(visual.GreenMask), ChannelDrop(visual.GreenMask)},
      blue_{ChannelShift(visual.BlueMask), ChannelDrop(visual.BlueMask)},
      bytesPerPixel_(visual.BitsPerPixel / 8),
      msbFirst_(msbFirst) {
  if (visual.Depth == 32) opaque_ = ~(visual.RedMask | visual.GreenMask | visual.BlueMask);
}

void X11PixelPacker::Pack(const std::uint8_t* from, std::uint8_t* to, std::int32_t count) const {
  for (std::int32_t i = 0; i < count; ++i, from += 4, to += bytesPerPixel_) {
    const std::uint32_t pixel = Pixel(from[0], from[1], from[2]);
    for (int byte = 0; byte < bytesPerPixel_; ++byte) {
      const int shift = 8 * (msbFirst_ ? bytesPerPixel_ - 1 - byte : byte);
      to[byte] = static_cast<std::uint8_t>(pixel >> shift);
    }
  }
}

std::uint32_t X11PixelPacker::PixelOf(Colour rgb) const {
  const auto value = static_cast<std::uint32_t>(rgb);
  return Pixel(static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
               static_cast<std::uint8_t>(value));
}

}  // namespace platform
