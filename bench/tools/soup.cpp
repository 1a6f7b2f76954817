// kibra_soup: the soups the benchmarks use, for side-by-side runs with other
// Life programs.
//   kibra_soup rle SEED            the soup that SeedGrid makes from SEED, as
//                                  RLE on a bounded 271 x 201 plane
//   kibra_soup populations SEED N  the live cells after each of N generations
//   kibra_soup time SEED N REPS    median seconds of N generations of the
//                                  step (CountPass + DrawAndCommitPass)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "life/random.h"
#include "life/step.h"

namespace {

void Seed(std::uint32_t seed) {
  std::memset(Cells, 0, sizeof(Cells));
  std::memset(NextCells, 0, sizeof(NextCells));
  RandomState = seed;
  SeedGrid();
}

std::int32_t Step() {
  CountPass();
  return DrawAndCommitPass([](int, int, std::uint8_t) {});
}

std::int32_t Population() {
  std::int32_t n = 0;
  for (const auto& column : Cells)
    for (const TCell& cell : column) n += IsLive(cell) ? 1 : 0;
  return n;
}

// Rows of RLE: x is the column, y the row; the plane's top-left cell is at
// (-135, -100), where a bounded plane of 271 x 201 begins.
void PrintRle() {
  std::printf("#CXRLE Pos=%d,%d\n", -(ColumnCount / 2), -(RowCount / 2));
  std::printf("x = %d, y = %d, rule = B3/S23:P%d,%d\n", ColumnCount, RowCount, ColumnCount,
              RowCount);
  std::string out;
  const auto run = [&](int count, char tag) {
    if (count == 0) return;
    if (count > 1) out += std::to_string(count);
    out += tag;
  };
  for (int row = 0; row <= MaxRow; ++row) {
    int count = 0;
    char tag = 'b';
    for (int col = 0; col <= MaxCol; ++col) {
      const char c = IsLive(Cells[col][row]) ? 'o' : 'b';
      if (c != tag && count > 0) {
        run(count, tag);
        count = 0;
      }
      tag = c;
      ++count;
    }
    if (tag == 'o') run(count, tag);
    out += row == MaxRow ? '!' : '$';
  }
  for (std::size_t i = 0; i < out.size(); i += 70) std::printf("%s\n", out.substr(i, 70).c_str());
}

int Usage() {
  std::fprintf(stderr, "usage: kibra_soup rle SEED | populations SEED N | time SEED N REPS\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
  Seed(seed);
  if (command == "rle" && argc == 3) {
    PrintRle();
    return 0;
  }
  if (command == "populations" && argc == 4) {
    const int generations = std::atoi(argv[3]);
    std::printf("0: %d\n", Population());
    for (int g = 1; g <= generations; ++g) {
      Step();
      std::printf("%d: %d\n", g, Population());
    }
    return 0;
  }
  if (command == "time" && argc == 5) {
    const int generations = std::atoi(argv[3]);
    const int repetitions = std::max(1, std::atoi(argv[4]));
    std::vector<double> seconds;
    for (int r = 0; r < repetitions; ++r) {
      Seed(seed);
      const auto start = std::chrono::steady_clock::now();
      for (int g = 0; g < generations; ++g) Step();
      seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(seconds.begin(), seconds.begin() + repetitions / 2, seconds.end());
    std::printf("%.9f\n", seconds[repetitions / 2]);
    return 0;
  }
  return Usage();
}
