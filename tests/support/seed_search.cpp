#include "tests/support/seed_search.h"

#include <cstddef>

namespace support {

namespace {
constexpr std::uint32_t Multiplier = 134775813u;
}

AffineJump JumpOver(std::uint64_t steps) {
  AffineJump jump;
  for (std::uint64_t i = 0; i < steps; ++i) {
    jump.multiplier *= Multiplier;
    jump.increment = jump.increment * Multiplier + 1u;
  }
  return jump;
}

std::vector<std::uint32_t> SeedsGiving(const std::vector<SeenDraw>& draws,
                                       std::uint32_t seedLimit) {
  std::vector<AffineJump> jumps;
  for (const SeenDraw& draw : draws) jumps.push_back(JumpOver(draw.steps));
  std::vector<std::uint32_t> seeds;
  for (std::uint32_t seed = 0; seed < seedLimit; ++seed) {
    bool all = true;
    // Each draw rules out all but about 1 / bound of the candidates, so the
    // loop nearly always stops at the first.
    for (std::size_t i = 0; all && i < draws.size(); ++i) {
      const std::uint64_t state = jumps[i].Apply(seed);
      all = ((state * draws[i].bound) >> 32) == draws[i].value;
    }
    if (all) seeds.push_back(seed);
  }
  return seeds;
}

}  // namespace support
