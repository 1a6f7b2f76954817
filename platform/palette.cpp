#include "platform/palette.h"

namespace platform {

namespace {

// The nearest of `levels` evenly spaced levels from 0 to 255, and its value.
constexpr unsigned NearestLevel(unsigned value, unsigned levels) {
  return (value * (levels - 1) + 127) / 255;
}
constexpr std::uint32_t LevelValue(unsigned level, unsigned levels) {
  return (level * 255 + (levels - 1) / 2) / (levels - 1);
}

constexpr PaletteEntries MakeDefaultPalette() {
  PaletteEntries entries{};
  for (unsigned index = 0; index < 256; ++index) {
    const std::uint32_t red = LevelValue(index >> 5, 8);
    const std::uint32_t green = LevelValue((index >> 2) & 7, 8);
    const std::uint32_t blue = LevelValue(index & 3, 4);
    entries[index] = (red << 16) | (green << 8) | blue;
  }
  return entries;
}

constexpr PaletteEntries DefaultEntries = MakeDefaultPalette();
static_assert(DefaultEntries[0] == 0x000000 && DefaultEntries[255] == 0xFFFFFF);

}  // namespace

const PaletteEntries& DefaultPalette() { return DefaultEntries; }

std::uint8_t DefaultPaletteIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<std::uint8_t>((NearestLevel(red, 8) << 5) | (NearestLevel(green, 8) << 2) |
                                   NearestLevel(blue, 4));
}

std::uint8_t NearestPaletteIndex(const PaletteEntries& palette, std::uint32_t rgb) {
  const int red = (rgb >> 16) & 0xFF, green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
  unsigned best = 0;
  int bestDistance = 1 << 30;
  for (unsigned index = 0; index < palette.size(); ++index) {
    const int dr = static_cast<int>((palette[index] >> 16) & 0xFF) - red;
    const int dg = static_cast<int>((palette[index] >> 8) & 0xFF) - green;
    const int db = static_cast<int>(palette[index] & 0xFF) - blue;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return static_cast<std::uint8_t>(best);
}

}  // namespace platform
