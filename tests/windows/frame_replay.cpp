// Checks what kibra.exe showed against the model of the program: recovers the
// seed from the random pieces of the titles seen, replays the ticks in the
// model, and compares every live count and draw and the frame of one
// generation pixel for pixel. Run by the Windows end-to-end
// test, under Wine beside the program; the pointer must have painted nothing
// and no tick must have been skipped up to the last title seen.
//
// Usage: frame_replay TITLES FRAME GENERATION STARTED_MS [SCALE]
//   TITLES      lines "generation live-count draw", one per title seen
//   FRAME       the client area, 540 x 400 pixels of red, green, blue bytes,
//               row 0 first; at SCALE S, S x 540 by S x 400, each pixel of
//               the model an S x S block
//   GENERATION  the generation whose title showed while FRAME was taken
//   STARTED_MS  UTC milliseconds of the day just before the program started
//   SCALE       the window's scale, 1 unless given
// Exits 0 when everything matches, 1 otherwise, saying what differs.

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/life_model.h"
#include "tests/support/seed_search.h"

namespace {

constexpr std::int32_t ClientWidth = 540;
constexpr std::int32_t ClientHeight = 400;
// How long after the recorded start the program may read its clock.
constexpr std::uint32_t StartUpAllowanceMs = 30000;

struct Title {
  std::int32_t live = 0;
  std::uint32_t draw = 0;
};

int Fail(const std::string& why) {
  std::cerr << "frame_replay: " << why << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    return Fail("usage: frame_replay TITLES FRAME GENERATION STARTED_MS [SCALE]");
  }
  const std::int32_t scale = argc == 6 ? std::stoi(argv[5]) : 1;
  if (scale < 1 || scale > 8) return Fail("the scale is not 1 to 8");
  const std::int32_t shownWidth = scale * ClientWidth;
  const std::int32_t shownHeight = scale * ClientHeight;
  std::map<std::int32_t, Title> titles;
  {
    std::ifstream in(argv[1]);
    std::int32_t generation = 0;
    Title title;
    while (in >> generation >> title.live >> title.draw) titles[generation] = title;
  }
  std::ifstream frameFile(argv[2], std::ios::binary);
  const std::vector<unsigned char> frame{std::istreambuf_iterator<char>(frameFile), {}};
  const std::int32_t shown = std::stoi(argv[3]);
  const auto started = static_cast<std::uint32_t>(std::stoul(argv[4]));
  if (titles.size() < 6) return Fail("too few titles to recover the seed from");
  if (frame.size() != std::size_t(shownWidth) * std::size_t(shownHeight) * 3) {
    return Fail("the frame has " + std::to_string(frame.size()) + " bytes");
  }

  std::vector<support::SeenDraw> draws;
  for (const auto& [generation, title] : titles) {
    draws.push_back({support::SeedingDraws + static_cast<std::uint64_t>(generation), 60, title.draw});
  }
  const std::vector<std::uint32_t> seeds = support::SeedsGiving(draws, support::MillisecondsPerDay);
  if (seeds.size() != 1) {
    return Fail("the titles' draws fit " + std::to_string(seeds.size()) + " seeds, not one");
  }
  const std::uint32_t seed = seeds.front();
  const std::uint32_t after = (seed + support::MillisecondsPerDay - started) % support::MillisecondsPerDay;
  std::cout << "seed " << seed << ", " << after << " ms after the recorded start\n";
  if (after > StartUpAllowanceMs) return Fail("the seed is not the UTC time of day at start-up");

  const std::int32_t last = std::max(shown, titles.rbegin()->first);
  std::set<std::int32_t> generations{shown};
  for (const auto& [generation, title] : titles) generations.insert(generation);
  const std::map<std::int32_t, support::ModelFrame> model =
      support::ReplayTicks(seed, std::nullopt, generations, ClientWidth, ClientHeight);
  int differences = 0;
  for (const auto& [generation, title] : titles) {
    const support::ModelFrame& tick = model.at(generation);
    if (tick.liveCount != title.live || tick.draw != title.draw) {
      std::cerr << "generation " << generation << ": the title says " << title.live
                << " live cells and draws " << title.draw << ", the model " << tick.liveCount
                << " and " << tick.draw << '\n';
      ++differences;
    }
  }
  const support::ScreenImage& modelFrame = model.at(shown).frame;
  int pixels = 0;
  for (std::int32_t y = 0; y < shownHeight; ++y) {
    for (std::int32_t x = 0; x < shownWidth; ++x) {
      const std::uint8_t* expected = modelFrame.Pixel(x / scale, y / scale);
      const unsigned char* seen = &frame[(std::size_t(y) * shownWidth + std::size_t(x)) * 3];
      // The model's pixels are blue, green, red, X.
      if (seen[0] != expected[2] || seen[1] != expected[1] || seen[2] != expected[0]) {
        if (pixels++ < 5) {
          std::cerr << "pixel (" << x << ", " << y << "): shown (" << int(seen[0]) << ", "
                    << int(seen[1]) << ", " << int(seen[2]) << "), model (" << int(expected[2])
                    << ", " << int(expected[1]) << ", " << int(expected[0]) << ")\n";
        }
      }
    }
  }
  std::cout << "generations " << titles.begin()->first << " to " << last << ": "
            << titles.size() << " titles; frame of generation " << shown << ": " << pixels
            << " of " << shownWidth * shownHeight << " pixels differ from the model\n";
  if (pixels > 0) ++differences;
  return differences == 0 ? 0 : 1;
}
