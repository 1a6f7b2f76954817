#include "tests/support/seed_search.h"

#include <gtest/gtest.h>

#include "life/random.h"

namespace support {
namespace {

// The draws are made with the program's own generator, so the jump and the
// search are checked against it rather than against themselves.
TEST(e2eSeedSearch, FindsTheOneSeedBehindTitleDrawsOfTheRealGenerator) {
  for (const std::uint32_t seed : {0u, 1u, 45'296'789u, MillisecondsPerDay - 1}) {
    SCOPED_TRACE(seed);
    RandomState = seed;
    std::vector<SeenDraw> draws;
    std::uint64_t steps = 0;
    for (const std::uint64_t generation : {12u, 15u, 19u, 22u, 26u, 31u}) {
      while (steps + 1 < SeedingDraws + generation) {
        RandomBelow(2);
        ++steps;
      }
      draws.push_back({SeedingDraws + generation, 60, RandomBelow(60)});
      ++steps;
    }
    EXPECT_EQ(SeedsGiving(draws, MillisecondsPerDay), std::vector<std::uint32_t>{seed});
  }
}

}  // namespace
}  // namespace support
