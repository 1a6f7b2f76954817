#pragma once
// Builds BMP files byte by byte for the tests, so that every header field can
// be set to what a test needs, broken ones included.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bmp_file {

struct Fields {
  std::int32_t Width = 1;
  std::int32_t Height = 1;  // negative: rows stored top-down
  std::uint16_t BitsPerPixel = 24;
  std::uint32_t Compression = 0;  // 0 plain, 1 RLE8, 2 RLE4, 3 bit fields
  std::uint32_t InfoSize = 40;
  std::vector<std::uint32_t> Palette{};  // 0x00RRGGBB each, written as B, G, R, 0
  std::uint32_t ColoursUsed = 0;  // written as given
  std::array<std::uint32_t, 3> Masks{};  // red, green, blue; written with compression 3
  std::uint32_t ImageSize = 0;  // written as given (run-length data needs it)
  std::vector<std::uint8_t> Data{};  // the pixel data exactly as stored
};

inline void PutU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Field offsets from the start of the file.
constexpr std::size_t DataOffsetField = 10, WidthField = 18, HeightField = 22, PlanesField = 26,
                      BitCountField = 28, CompressionField = 30, ColoursUsedField = 46;

inline std::vector<std::uint8_t> Build(const Fields& fields) {
  const bool maskAfterHeader = fields.Compression == 3 && fields.InfoSize == 40;
  const std::size_t headers = 14 + fields.InfoSize + (maskAfterHeader ? 12 : 0);
  const std::size_t dataOffset = headers + 4 * fields.Palette.size();
  std::vector<std::uint8_t> bytes(dataOffset, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  PutU32(bytes, 2, static_cast<std::uint32_t>(dataOffset + fields.Data.size()));
  PutU32(bytes, DataOffsetField, static_cast<std::uint32_t>(dataOffset));
  PutU32(bytes, 14, fields.InfoSize);
  PutU32(bytes, WidthField, static_cast<std::uint32_t>(fields.Width));
  PutU32(bytes, HeightField, static_cast<std::uint32_t>(fields.Height));
  PutU16(bytes, PlanesField, 1);
  PutU16(bytes, BitCountField, fields.BitsPerPixel);
  PutU32(bytes, CompressionField, fields.Compression);
  PutU32(bytes, 34, fields.ImageSize);
  PutU32(bytes, ColoursUsedField, fields.ColoursUsed);
  if (fields.Compression == 3) {
    for (int i = 0; i < 3; ++i) PutU32(bytes, 54 + 4 * i, fields.Masks[i]);
  }
  for (std::size_t i = 0; i < fields.Palette.size(); ++i) {
    const std::uint32_t rgb = fields.Palette[i];
    bytes[headers + 4 * i + 0] = static_cast<std::uint8_t>(rgb);
    bytes[headers + 4 * i + 1] = static_cast<std::uint8_t>(rgb >> 8);
    bytes[headers + 4 * i + 2] = static_cast<std::uint8_t>(rgb >> 16);
  }
  bytes.insert(bytes.end(), fields.Data.begin(), fields.Data.end());
  return bytes;
}

// Stored rows from rows given top row first: each padded to 4 bytes, in
// bottom-up order unless topDown.
inline std::vector<std::uint8_t> StoreRows(const std::vector<std::vector<std::uint8_t>>& rows,
                                           bool topDown = false) {
  std::vector<std::uint8_t> data;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[topDown ? i : rows.size() - 1 - i];
    data.insert(data.end(), row.begin(), row.end());
    data.resize(data.size() + (4 - row.size() % 4) % 4, 0);
  }
  return data;
}

// One row of palette indices packed at 1, 4 or 8 bits, leftmost pixel highest.
inline std::vector<std::uint8_t> PackIndices(const std::vector<std::uint8_t>& indices, int bits) {
  std::vector<std::uint8_t> packed((indices.size() * bits + 7) / 8, 0);
  for (std::size_t x = 0; x < indices.size(); ++x) {
    const std::size_t bit = x * bits;
    packed[bit / 8] |= static_cast<std::uint8_t>(indices[x] << (8 - bits - bit % 8));
  }
  return packed;
}

inline std::string AsString(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace bmp_file
