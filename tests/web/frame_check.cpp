// Checks what the web page showed against the model of the program:
// recovers the seed from the draws in the titles, replays the ticks in the
// model (natively, not in the browser), and compares every live count and
// draw and every frame read back from the canvas pixel for pixel. Run by the
// page's end-to-end test (page_e2e.mjs).
//
// Usage: web_frame_check RECORD_DIR, where the test left:
//   started           UTC milliseconds of the day just before the page loaded
//   titles            lines "generation live-count draw", one per title seen
//   pointer           (optional) "x y generation": from that generation on,
//                     the pointer stood over canvas pixel (x, y)
//   frame-G.rgba      the canvas while generation G's title showed: 540 x 400
//                     pixels of red, green, blue, alpha bytes, row 0 first
// Exits 0 when everything matches, 1 otherwise, saying what differs.
//
//    or: web_frame_check --choose RECORD_DIR GENERATION
// with only `started` and `titles` recorded so far, prints "x y": a canvas
// pixel whose cell, painted from the tick after GENERATION on, shows in
// that tick's frame (a dead cell beside live ones, near the middle), so
// the test's pointer paints something that can be seen.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/life_model.h"
#include "tests/support/seed_search.h"

namespace {

constexpr int ClientWidth = 540;
constexpr int ClientHeight = 400;
// How long after the recorded start the program may read its clock.
constexpr std::uint32_t StartUpAllowanceMs = 30000;

struct Title {
  std::int32_t live = 0;
  std::uint32_t draw = 0;
};

int Fail(const std::string& why) {
  std::cerr << "web_frame_check: " << why << '\n';
  return 1;
}

std::vector<unsigned char> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// How many pixels of `seen` (RGBA) differ from `model` (BGRX) or are not
// opaque; the first few are printed.
int DifferingPixels(const std::vector<unsigned char>& seen, const support::ScreenImage& model,
                    std::int32_t generation) {
  int differing = 0;
  for (int y = 0; y < ClientHeight; ++y) {
    for (int x = 0; x < ClientWidth; ++x) {
      const unsigned char* s = &seen[(std::size_t(y) * ClientWidth + std::size_t(x)) * 4];
      const std::uint8_t* m = model.Pixel(x, y);
      if (s[0] == m[2] && s[1] == m[1] && s[2] == m[0] && s[3] == 255) continue;
      if (differing++ < 5) {
        std::cerr << "generation " << generation << ", pixel (" << x << ", " << y << "): shown ("
                  << int(s[0]) << ", " << int(s[1]) << ", " << int(s[2]) << ", alpha " << int(s[3])
                  << "), model (" << int(m[2]) << ", " << int(m[1]) << ", " << int(m[0]) << ")\n";
      }
    }
  }
  return differing;
}

std::map<std::int32_t, Title> ReadTitles(const std::filesystem::path& dir) {
  std::map<std::int32_t, Title> titles;
  std::ifstream in(dir / "titles");
  std::int32_t generation = 0;
  Title title;
  while (in >> generation >> title.live >> title.draw) titles[generation] = title;
  return titles;
}

// The one seed the titles' draws allow, which must be the clock's reading
// at start-up; none, having said why, otherwise.
std::optional<std::uint32_t> RecoverSeed(const std::filesystem::path& dir,
                                         const std::map<std::int32_t, Title>& titles) {
  std::uint32_t started = 0;
  if (!(std::ifstream(dir / "started") >> started)) {
    Fail("no start time recorded");
    return std::nullopt;
  }
  if (titles.size() < 6) {
    Fail("too few titles to recover the seed from");
    return std::nullopt;
  }
  std::vector<support::SeenDraw> draws;
  for (const auto& [generation, title] : titles) {
    draws.push_back({support::SeedingDraws + static_cast<std::uint64_t>(generation), 60, title.draw});
  }
  const std::vector<std::uint32_t> seeds = support::SeedsGiving(draws, support::MillisecondsPerDay);
  if (seeds.size() != 1) {
    Fail("the titles' draws fit " + std::to_string(seeds.size()) + " seeds, not one");
    return std::nullopt;
  }
  const std::uint32_t seed = seeds.front();
  const std::uint32_t after = (seed + support::MillisecondsPerDay - started) % support::MillisecondsPerDay;
  std::cerr << "seed " << seed << ", " << after << " ms after the recorded start\n";
  if (after > StartUpAllowanceMs) {
    Fail("the seed is not the UTC time of day at start-up");
    return std::nullopt;
  }
  return seed;
}

// The canvas pixel over a cell that is dead after `generation` and has live
// neighbours, so that painting it from the next tick on changes that tick's
// frame; searched outwards from the middle of the grid. Only cells of an odd
// column and an odd row: with halves rounded to even, such a cell lies under
// one pixel column and one pixel row alone, so a pointer read one pixel off
// in any direction paints another cell and shows.
int ChooseCell(const std::filesystem::path& dir, std::int32_t generation) {
  const std::optional<std::uint32_t> seed = RecoverSeed(dir, ReadTitles(dir));
  if (!seed) return 1;
  support::LifeModel model = support::LifeModel::Seeded(*seed, ClientWidth, ClientHeight);
  for (std::int32_t g = 1; g <= generation; ++g) model.Step();
  const CellGrid& cells = model.Cells();
  std::vector<support::CellPosition> candidates;
  for (int distance = 0; distance < MaxRow / 2; ++distance) {
    for (int col = MaxCol / 2 - distance; col <= MaxCol / 2 + distance; ++col) {
      for (int row = MaxRow / 2 - distance; row <= MaxRow / 2 + distance; ++row) {
        const bool onRing = col == MaxCol / 2 - distance || col == MaxCol / 2 + distance ||
                            row == MaxRow / 2 - distance || row == MaxRow / 2 + distance;
        if (!onRing || col % 2 == 0 || row % 2 == 0 || IsLive(cells[col][row])) continue;
        int liveNeighbours = 0;
        for (int dc = -1; dc <= 1; ++dc) {
          for (int dr = -1; dr <= 1; ++dr) liveNeighbours += IsLive(cells[col + dc][row + dr]) ? 1 : 0;
        }
        if (liveNeighbours >= 2) candidates.push_back({col, row});
      }
    }
  }
  const std::int32_t next = generation + 1;
  const auto unpainted = support::ReplayTicks(*seed, std::nullopt, {next}, ClientWidth, ClientHeight);
  for (const support::CellPosition& cell : candidates) {
    const auto painted = support::ReplayTicks(*seed, cell, {next}, ClientWidth, ClientHeight, next);
    if (painted.at(next).frame.bytes == unpainted.at(next).frame.bytes) continue;
    // Pixel (2 col, 2 row) lies on cell (col, row): see CellUnderClientPixel.
    std::cout << CellW * cell.col << ' ' << CellH * cell.row << '\n';
    return 0;
  }
  return Fail("no dead cell near the middle would show being painted");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--choose") return ChooseCell(argv[2], std::stoi(argv[3]));
  if (argc != 2) return Fail("usage: web_frame_check RECORD_DIR | --choose RECORD_DIR GENERATION");
  const std::filesystem::path dir = argv[1];
  const std::map<std::int32_t, Title> titles = ReadTitles(dir);
  const std::optional<std::uint32_t> recovered = RecoverSeed(dir, titles);
  if (!recovered) return 1;
  const std::uint32_t seed = *recovered;
  std::optional<support::CellPosition> painted;
  std::int32_t paintedFrom = 1;
  {
    std::ifstream in(dir / "pointer");
    int x = 0, y = 0;
    if (in >> x >> y >> paintedFrom) {
      painted = support::CellUnderClientPixel(x, y);
      if (!painted) return Fail("the pointer's pixel lies on no paintable cell");
      std::cout << "pointer over canvas pixel (" << x << ", " << y << "): cell (" << painted->col
                << ", " << painted->row << ") from generation " << paintedFrom << '\n';
    }
  }
  std::map<std::int32_t, std::vector<unsigned char>> frames;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("frame-", 0) != 0 || entry.path().extension() != ".rgba") continue;
    const std::int32_t generation = std::stoi(name.substr(6));
    frames[generation] = ReadBytes(entry.path());
    if (frames[generation].size() != std::size_t{ClientWidth} * ClientHeight * 4) {
      return Fail(name + " has " + std::to_string(frames[generation].size()) + " bytes");
    }
  }
  if (frames.empty()) return Fail("no frame was recorded");

  std::set<std::int32_t> generations;
  for (const auto& [generation, title] : titles) generations.insert(generation);
  const auto model =
      support::ReplayTicks(seed, painted, generations, ClientWidth, ClientHeight, paintedFrom);
  int failures = 0;
  for (const auto& [generation, title] : titles) {
    const support::ModelFrame& tick = model.at(generation);
    if (tick.liveCount == title.live && tick.draw == title.draw) continue;
    std::cerr << "generation " << generation << ": the title says " << title.live
              << " live cells and draws " << title.draw << ", the model " << tick.liveCount
              << " and " << tick.draw << '\n';
    ++failures;
  }

  // Frames taken while the pointer painted must show it: the model without
  // it differs there, or the check could not tell painting from none.
  std::map<std::int32_t, support::ModelFrame> unpainted;
  if (painted) unpainted = support::ReplayTicks(seed, std::nullopt, generations, ClientWidth, ClientHeight);
  bool paintingShows = !painted;
  for (const auto& [generation, frame] : frames) {
    if (!model.count(generation)) return Fail("no title of generation " + std::to_string(generation));
    const int differing = DifferingPixels(frame, model.at(generation).frame, generation);
    std::cout << "frame of generation " << generation << ": " << differing << " of "
              << ClientWidth * ClientHeight << " pixels differ from the model\n";
    if (differing > 0) ++failures;
    if (painted && generation >= paintedFrom &&
        unpainted.at(generation).frame.bytes != model.at(generation).frame.bytes) {
      paintingShows = true;
    }
  }
  if (!paintingShows) return Fail("no frame after the pointer came shows what it painted");
  std::cout << "generations " << titles.begin()->first << " to " << titles.rbegin()->first << ": "
            << titles.size() << " titles, " << frames.size() << " frames compared\n";
  return failures == 0 ? 0 : 1;
}
