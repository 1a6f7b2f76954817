#pragma once
// Colour values: 32 bits, red in bits 0-7, green in 8-15, blue in 16-23.
// A negative value (bit 31 set) names a system colour by its low 8 bits.

#include <cstdint>

namespace platform {

using Colour = std::int32_t;

constexpr Colour RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<Colour>(r + 256u * g + 65536u * b);
}

// The red, green and blue bytes of a plain colour value.
constexpr std::uint8_t RedOf(Colour c) { return static_cast<std::uint8_t>(c); }
constexpr std::uint8_t GreenOf(Colour c) { return static_cast<std::uint8_t>(c >> 8); }
constexpr std::uint8_t BlueOf(Colour c) { return static_cast<std::uint8_t>(c >> 16); }

constexpr Colour SystemColourFlag = static_cast<Colour>(0x80000000u);
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;

constexpr Colour clBlack = RGB(0, 0, 0);
constexpr Colour clWindowText = SystemColourFlag | COLOR_WINDOWTEXT;
constexpr Colour clWindow = SystemColourFlag | COLOR_WINDOW;

constexpr bool IsSystemColour(Colour c) { return c < 0; }

// A light desktop theme: white window (COLOR_WINDOW), black window text
// (COLOR_WINDOWTEXT), grey faces and borders, blue highlight, for indices 0
// to 30; black for every other index.
Colour DefaultSysColor(int index);

}  // namespace platform
