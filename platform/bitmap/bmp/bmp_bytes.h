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

// Raises PlatformError(ErrorInvalidData) naming the reason.
[[noreturn]] void Refuse(std::string_view reason);

}  // namespace platform::bmp
