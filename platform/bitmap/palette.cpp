#include "platform/bitmap/palette.h"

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
    entries[index] = static_cast<std::uint32_t>(
        RGB(static_cast<std::uint8_t>(LevelValue(index >> 5, 8)),
            static_cast<std::uint8_t>(LevelValue((index >> 2) & 7, 8)),
            static_cast<std::uint8_t>(LevelValue(index & 3, 4))));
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

std::uint8_t NearestPaletteIndex(const PaletteEntries& palette, Colour rgb) {
  const int red = RedOf(rgb), green = GreenOf(rgb), blue = BlueOf(rgb);
  unsigned best = 0;
  int bestDistance = 1 << 30;
  for (unsigned index = 0; index < palette.size(); ++index) {
    const auto entry = static_cast<Colour>(palette[index]);
    const int dr = RedOf(entry) - red;
    const int dg = GreenOf(entry) - green;
    const int db = BlueOf(entry) - blue;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return static_cast<std::uint8_t>(best);
}

}  // namespace platform
