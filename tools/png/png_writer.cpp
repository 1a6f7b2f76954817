#include "tools/png/png_writer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "tools/png/png_checksums.h"

namespace png {

namespace {

constexpr std::array<std::uint8_t, 8> Signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The most bytes a stored deflate block holds (its length is 16 bits).
constexpr std::size_t StoredBlockLimit = 65535;
constexpr std::size_t PngLengthLimit = 0x7FFFFFFF;

void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutLittleEndian16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// A chunk: its length, its type, its data and the CRC of type and data.
void PutChunk(std::vector<std::uint8_t>& out, std::string_view type,
              std::span<const std::uint8_t> data) {
  PutBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  const std::span<const std::uint8_t> covered(out.data() + typeAt, out.size() - typeAt);
  PutBigEndian32(out, Crc32(covered));
}

// A zlib stream (RFC 1950) of stored deflate blocks (RFC 1951, type 00).
std::vector<std::uint8_t> StoredZlibStream(std::span<const std::uint8_t> raw) {
  std::vector<std::uint8_t> out;
  const std::size_t blocks = raw.empty() ? 1 : (raw.size() + StoredBlockLimit - 1) / StoredBlockLimit;
  out.reserve(raw.size() + 5 * blocks + 6);
  // Deflate with a 32 KiB window, no dictionary; 0x7801 is a multiple of 31.
  out.push_back(0x78);
  out.push_back(0x01);
  std::size_t at = 0;
  do {
    const std::size_t length = std::min(StoredBlockLimit, raw.size() - at);
    const bool last = at + length == raw.size();
    // The first three bits: BFINAL, then BTYPE 00; the rest of the byte pads
    // to the byte boundary a stored block starts on.
    out.push_back(last ? 1 : 0);
    PutLittleEndian16(out, static_cast<std::uint32_t>(length));
    PutLittleEndian16(out, static_cast<std::uint32_t>(~length & 0xFFFF));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  } while (at < raw.size());
  PutBigEndian32(out, Adler32(raw));
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodeRgb(int width, int height, std::span<const std::uint8_t> rgb) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("a PNG needs a positive width and height");
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
  // Each row is led by its filter type; the zlib stream of them must fit in
  // one chunk.
  if ((rowBytes + 1) > (PngLengthLimit - 1024) / static_cast<std::size_t>(height))
    throw std::invalid_argument("the picture is too large for a PNG");
  if (rgb.size() != rowBytes * static_cast<std::size_t>(height))
    throw std::invalid_argument("the pixels do not match the picture's size");

  std::vector<std::uint8_t> raw;
  raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter type None
    const auto row = rgb.subspan(static_cast<std::size_t>(y) * rowBytes, rowBytes);
    raw.insert(raw.end(), row.begin(), row.end());
  }

  std::vector<std::uint8_t> header;
  PutBigEndian32(header, static_cast<std::uint32_t>(width));
  PutBigEndian32(header, static_cast<std::uint32_t>(height));
  // 8 bits a sample, colour type 2 (RGB), deflate, adaptive filters, no interlace.
  header.insert(header.end(), {8, 2, 0, 0, 0});

  std::vector<std::uint8_t> file(Signature.begin(), Signature.end());
  PutChunk(file, "IHDR", header);
  PutChunk(file, "IDAT", StoredZlibStream(raw));
  PutChunk(file, "IEND", {});
  return file;
}

}  // namespace png
