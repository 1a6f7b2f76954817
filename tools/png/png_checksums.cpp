#include "tools/png/png_checksums.h"

#include <array>

namespace png {

namespace {

// The CRC of each byte value, for the reflected polynomial 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> CrcTable = MakeCrcTable();

constexpr std::uint32_t AdlerModulus = 65521;
// The most bytes whose sums cannot overflow 32 bits before the modulus is
// taken (RFC 1950's NMAX).
constexpr std::size_t AdlerRun = 5552;

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  std::uint32_t c = crc ^ 0xFFFFFFFFu;
  for (const std::uint8_t byte : bytes) c = CrcTable[(c ^ byte) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t Adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler) {
  std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
  while (!bytes.empty()) {
    const auto run = bytes.first(bytes.size() < AdlerRun ? bytes.size() : AdlerRun);
    for (const std::uint8_t byte : run) {
      a += byte;
      b += a;
    }
    a %= AdlerModulus;
    b %= AdlerModulus;
    bytes = bytes.subspan(run.size());
  }
  return (b << 16) | a;
}

}  // namespace png
