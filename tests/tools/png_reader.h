#pragma once
// Reads a PNG file back for the tests with zlib, a reader written apart
// from tools/png: every chunk's CRC checked with zlib's crc32, the image
// data inflated by zlib, and every row's filter undone. 8-bit RGB and RGBA,
// not interlaced; anything else, or a damaged file, is an error.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace png_test {

struct DecodedPng {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // rows top first, 3 * width bytes each
  std::string chunks;             // the chunks' types in order, "IHDR IDAT IEND "
};

inline std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

inline int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The picture, or nothing with the reason in `why`.
inline std::optional<DecodedPng> DecodePng(std::span<const std::uint8_t> file, std::string& why) {
  static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin())) {
    why = "no PNG signature";
    return std::nullopt;
  }
  DecodedPng png;
  int channels = 0;
  std::vector<std::uint8_t> compressed;
  bool ended = false;
  for (std::size_t at = 8; !ended;) {
    if (at + 12 > file.size()) {
      why = "the file ends inside a chunk";
      return std::nullopt;
    }
    const std::uint32_t length = BigEndian32(&file[at]);
    if (length > file.size() - at - 12) {
      why = "a chunk's length runs past the end";
      return std::nullopt;
    }
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    const std::uint8_t* data = &file[at + 8];
    const auto crc = crc32(0, &file[at + 4], length + 4);
    if (crc != BigEndian32(data + length)) {
      why = "the CRC of " + type + " is wrong";
      return std::nullopt;
    }
    png.chunks += type + " ";
    if (type == "IHDR") {
      if (length != 13 || data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[12] != 0) {
        why = "not an 8-bit RGB or RGBA picture without interlace";
        return std::nullopt;
      }
      png.width = static_cast<int>(BigEndian32(data));
      png.height = static_cast<int>(BigEndian32(data + 4));
      channels = data[9] == 2 ? 3 : 4;
    } else if (type == "IDAT") {
      compressed.insert(compressed.end(), data, data + length);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  if (channels == 0 || png.width <= 0 || png.height <= 0) {
    why = "no IHDR";
    return std::nullopt;
  }
  const std::size_t stride = std::size_t(png.width) * channels;
  std::vector<std::uint8_t> raw((stride + 1) * png.height + 1);
  uLongf rawLength = raw.size();
  if (uncompress(raw.data(), &rawLength, compressed.data(), compressed.size()) != Z_OK ||
      rawLength != raw.size() - 1) {
    why = "the image data do not inflate to the picture's size";
    return std::nullopt;
  }
  std::vector<std::uint8_t> previous(stride, 0), row(stride);
  for (int y = 0; y < png.height; ++y) {
    const std::uint8_t* line = &raw[y * (stride + 1)];
    const int filter = line[0];
    for (std::size_t i = 0; i < stride; ++i) {
      const int a = i >= std::size_t(channels) ? row[i - channels] : 0;
      const int b = previous[i];
      const int c = i >= std::size_t(channels) ? previous[i - channels] : 0;
      const int predictor = filter == 0 ? 0 : filter == 1 ? a : filter == 2 ? b
                          : filter == 3 ? (a + b) / 2 : Paeth(a, b, c);
      if (filter > 4) {
        why = "an unknown filter";
        return std::nullopt;
      }
      row[i] = static_cast<std::uint8_t>(line[1 + i] + predictor);
    }
    for (int x = 0; x < png.width; ++x)
      png.rgb.insert(png.rgb.end(), &row[x * channels], &row[x * channels] + 3);
    previous = row;
  }
  return png;
}

}  // namespace png_test
