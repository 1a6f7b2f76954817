#pragma once
// The two checksums a PNG file carries: CRC-32 (ISO 3309, the one of each
// chunk) and Adler-32 (RFC 1950, the one of the zlib stream). Each takes
// the value so far and returns it extended by `bytes`, so that a checksum
// over several pieces is the same as over their concatenation.

#include <cstdint>
#include <span>

namespace png {

// Starts from 0; Crc32("123456789") is 0xCBF43926.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
// Starts from 1; Adler32("Wikipedia") is 0x11E60398.
std::uint32_t Adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler = 1);

}  // namespace png
