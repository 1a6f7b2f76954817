#pragma once
// The one random generator of the process: a 32-bit linear congruential state,
// 0 at program start, shared by the grid seeding and the window title.

#include <cstdint>

extern std::uint32_t RandomState;

constexpr std::uint32_t RandomMultiplier = 134775813u;  // 0x08088405

// The state after one step: state * 134775813 + 1, modulo 2^32.
constexpr std::uint32_t NextRandomState(std::uint32_t state) {
  return state * RandomMultiplier + 1u;
}

// Advances the state once and returns an integer from 0 to n - 1: the upper
// 32 bits of the 64-bit product of the new state and n. n must be above 0.
inline std::uint32_t RandomBelow(std::uint32_t n) {
  RandomState = NextRandomState(RandomState);
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(RandomState) * n) >> 32);
}

// The milliseconds since midnight UTC of the given time of day.
constexpr std::uint32_t MillisecondsOfDay(int hour, int minute, int second, int millisecond) {
  return ((static_cast<std::uint32_t>(hour) * 60u + static_cast<std::uint32_t>(minute)) * 60u +
          static_cast<std::uint32_t>(second)) * 1000u + static_cast<std::uint32_t>(millisecond);
}
