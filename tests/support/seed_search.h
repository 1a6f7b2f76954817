#pragma once
// Recovers the program's random seed from the draws it showed in its titles.
//
// The shared generator steps state := state * 134775813 + 1 (mod 2^32) and a
// draw of RandomBelow(n) is (new state * n) >> 32. k steps from seed s give
// A_k * s + C_k (mod 2^32), so the state behind any draw is one multiply and
// one add away from a candidate seed, however many draws came before.

#include <cstdint>
#include <vector>

namespace support {

// Seeds are milliseconds of the UTC day, so every one lies below this.
inline constexpr std::uint32_t MillisecondsPerDay = 86'400'000;
// The draws the grid's seeding makes before the first title's: one
// RandomBelow(2) for each of the 271 x 201 cells.
inline constexpr std::uint64_t SeedingDraws = 54'471;

// state_k = multiplier * seed + increment, modulo 2^32.
struct AffineJump {
  std::uint32_t multiplier = 1;
  std::uint32_t increment = 0;
  std::uint32_t Apply(std::uint32_t seed) const { return multiplier * seed + increment; }
};

// The jump over `steps` steps of the generator.
AffineJump JumpOver(std::uint64_t steps);

// A draw seen in the output: RandomBelow(bound) made with the state that was
// advanced `steps` times from the seed gave `value`.
struct SeenDraw {
  std::uint64_t steps = 0;
  std::uint32_t bound = 0;
  std::uint32_t value = 0;
};

// Every seed below `seedLimit` that gives all the draws seen.
std::vector<std::uint32_t> SeedsGiving(const std::vector<SeenDraw>& draws,
                                       std::uint32_t seedLimit);

}  // namespace support
