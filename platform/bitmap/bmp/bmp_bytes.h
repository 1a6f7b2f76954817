#pragma once
// Little-endian field access and the one way the BMP reader refuses a file.
// Callers check that `offset + size` lies within the bytes before reading.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform::bmp {

inline std::uint16_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) |
         (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
         (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

inline std::int32_t ReadI32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::int32_t>(ReadU32(bytes, offset));
}

// Writes a palette entry (0x00BBGGRR, a colour value) as a 32-bit pixel:
// blue, green, red, 0.
inline void PutColour(std::uint8_t* pixel, std::uint32_t entry) {
  pixel[0] = static_cast<std::uint8_t>(entry >> 16);
  pixel[1] = static_cast<std::uint8_t>(entry >> 8);
  pixel[2] = static_cast<std::uint8_t>(entry);
  pixel[3] = 0;
}

// Raises PlatformError(ErrorInvalidData) naming the reason.
[[noreturn]] void Refuse(std::string_view reason);

}  // namespace platform::bmp
