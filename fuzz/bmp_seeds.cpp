// Writes the seed corpus of the bitmap fuzz target into the directory given:
// one small file of each layout the reader accepts (1, 4, 8, 24 and 32 bits,
// both row orders, bit fields, RLE8 and RLE4), and the shapes that have
// broken BMP decoders before: palette indices beyond the colours used, more
// than 256 colours, run-length data past the row end or the last row, moves
// out of the image, negative and INT_MIN heights, sizes whose data cannot
// fit in the file, offsets beyond it, and the largest image in a few bytes.

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/bmp_file.h"

namespace {

using bmp_file::Build;
using bmp_file::Fields;
using Bytes = std::vector<std::uint8_t>;

Bytes With(Bytes bytes, std::size_t at, std::uint32_t value) {
  bmp_file::PutU32(bytes, at, value);
  return bytes;
}

Fields Rle8(Bytes data, std::int32_t width = 4, std::int32_t height = 2) {
  Fields fields{.Width = width,
                .Height = height,
                .BitsPerPixel = 8,
                .Compression = 1,
                .Palette = {0x000000, 0xFFFFFF, 0xFF0000},
                .ColoursUsed = 3,
                .Data = std::move(data)};
  fields.ImageSize = static_cast<std::uint32_t>(fields.Data.size());
  return fields;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::filesystem::path directory = argv[1];
  std::filesystem::create_directories(directory);
  int written = 0;
  const auto save = [&](const std::string& name, const Bytes& bytes) {
    std::ofstream out(directory / (name + ".bmp"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ++written;
  };

  const Bytes rgb24 = Build({.Width = 3,
                             .Height = 2,
                             .BitsPerPixel = 24,
                             .Data = bmp_file::StoreRows({{1, 2, 3, 4, 5, 6, 7, 8, 9},
                                                          {10, 11, 12, 13, 14, 15, 16, 17, 18}})});
  save("rgb24", rgb24);
  save("rgb24_top_down", With(rgb24, bmp_file::HeightField, static_cast<std::uint32_t>(-2)));
  save("rgb24_v5_header", Build({.Width = 1, .Height = 1, .BitsPerPixel = 24, .InfoSize = 124,
                                 .Data = {0x30, 0x20, 0x10, 0}}));
  save("rgb32", Build({.Width = 2, .Height = 2, .BitsPerPixel = 32,
                       .Data = {1, 2, 3, 0xAA, 4, 5, 6, 0xBB, 7, 8, 9, 0xCC, 10, 11, 12, 0xDD}}));
  save("rgb32_bit_fields", Build({.Width = 1, .Height = 1, .BitsPerPixel = 32, .Compression = 3,
                                  .Masks = {0xF800, 0x07E0, 0x001F}, .Data = {0x21, 0xF8, 0, 0}}));
  save("rgb32_bit_fields_v4", Build({.Width = 1, .Height = -1, .BitsPerPixel = 32,
                                     .Compression = 3, .InfoSize = 108,
                                     .Masks = {0x3FF00000, 0x000FFC00, 0x000003FF},
                                     .Data = {0xFF, 0x03, 0xF0, 0x3F}}));
  const Fields indexed8{.Width = 3, .Height = 2, .BitsPerPixel = 8,
                        .Palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}, .ColoursUsed = 4,
                        .Data = bmp_file::StoreRows({{1, 2, 3}, {0, 3, 1}})};
  save("indexed8", Build(indexed8));
  save("indexed4", Build({.Width = 5, .Height = 1, .BitsPerPixel = 4,
                          .Palette = {0, 0x111111, 0x222222, 0x333333},
                          .ColoursUsed = 4,
                          .Data = bmp_file::StoreRows({bmp_file::PackIndices({3, 0, 2, 1, 1}, 4)})}));
  save("indexed1", Build({.Width = 9, .Height = 1, .BitsPerPixel = 1, .Palette = {0, 0xFFFFFF},
                          .Data = bmp_file::StoreRows({bmp_file::PackIndices(
                              {1, 0, 1, 1, 0, 0, 0, 1, 1}, 1)})}));
  // Runs, end of line, a literal with padding, a move, end of image.
  save("rle8", Build(Rle8({3, 1, 0, 0, 0, 3, 2, 1, 2, 0, 0, 0, 0, 2, 1, 0, 1, 1, 0, 1}, 4, 3)));
  {
    Fields rle4{.Width = 4, .Height = 2, .BitsPerPixel = 4, .Compression = 2,
                .Palette = {0, 0x111111, 0x222222, 0x333333, 0x444444, 0x555555},
                .ColoursUsed = 6, .Data = {4, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1}};
    rle4.ImageSize = static_cast<std::uint32_t>(rle4.Data.size());
    save("rle4", Build(rle4));
  }

  // The shapes that broke decoders before.
  {
    Fields beyond = indexed8;
    beyond.Data = bmp_file::StoreRows({{1, 2, 3}, {0, 7, 1}});
    save("index_beyond_colours_used", Build(beyond));
    beyond.ColoursUsed = 257;
    save("more_than_256_colours", Build(beyond));
    beyond.ColoursUsed = 0xFFFFFFFFu;
    save("colour_count_wraps", Build(beyond));
  }
  save("rle_run_past_row_end", Build(Rle8({5, 1, 0, 1})));
  save("rle_literal_past_row_end", Build(Rle8({2, 1, 0, 3, 1, 1, 1, 0, 0, 1})));
  save("rle_past_last_row", Build(Rle8({0, 0, 0, 0, 1, 1, 0, 1})));
  save("rle_move_out_of_image", Build(Rle8({0, 2, 200, 200, 1, 1, 0, 1})));
  save("rle_literal_cut_short", Build(Rle8({0, 9, 1, 1})));
  save("rle_index_beyond_palette", Build(Rle8({2, 9, 0, 1})));
  save("negative_height", With(Build(indexed8), bmp_file::HeightField,
                               static_cast<std::uint32_t>(-2)));
  save("height_int_min", With(rgb24, bmp_file::HeightField, 0x80000000u));
  save("negative_width", With(rgb24, bmp_file::WidthField, static_cast<std::uint32_t>(-3)));
  save("data_cannot_fit", Build({.Width = 6097152, .Height = 131072, .BitsPerPixel = 24,
                                 .Data = Bytes(18, 0)}));
  save("data_cut_short", Bytes(rgb24.begin(), rgb24.end() - 1));
  save("data_offset_beyond_file", With(rgb24, bmp_file::DataOffsetField, 0x7FFFFFF0u));
  save("rle_data_size_beyond_file", With(Build(Rle8({4, 1, 0, 1})), 34, 0x10000));
  save("largest_image_in_a_few_bytes", Build(Rle8({2, 1, 0, 1}, 4096, 4096)));
  save("one_row_too_many", Build(Rle8({2, 1, 0, 1}, 4096, 4097)));
  std::printf("%d seed files in %s\n", written, directory.string().c_str());
  return 0;
}
