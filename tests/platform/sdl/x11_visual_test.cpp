// The window's visual: the screen's default where SDL can draw on it, else
// the best 24- or 32-bit TrueColor visual of the screen, else a refusal
// that names the screen's visual.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/core/error.h"
#include "platform/sdl/x11_visual.h"

namespace {

using platform::VisualDescription;

constexpr VisualDescription Rgb(std::uint64_t id, int depth, int bitsPerPixel,
                                std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return VisualDescription{id, true, depth, bitsPerPixel, red, green, blue};
}

constexpr VisualDescription Deep30 = Rgb(0x21, 30, 32, 0x3FF00000, 0x000FFC00, 0x000003FF);
constexpr VisualDescription Eight = Rgb(0x24, 8, 8, 0x07, 0x38, 0xC0);
constexpr VisualDescription High16 = Rgb(0x21, 16, 16, 0xF800, 0x07E0, 0x001F);
constexpr VisualDescription True24 = Rgb(0x30, 24, 32, 0xFF0000, 0xFF00, 0xFF);
constexpr VisualDescription Argb32 = Rgb(0x46, 32, 32, 0xFF0000, 0xFF00, 0xFF);
constexpr VisualDescription Abgr32 = Rgb(0x47, 32, 32, 0xFF, 0xFF00, 0xFF0000);
constexpr VisualDescription Packed24 = Rgb(0x31, 24, 24, 0xFF, 0xFF00, 0xFF0000);

struct Case {
  const char* name;
  VisualDescription defaultVisual;
  std::vector<VisualDescription> others;
  std::optional<std::uint64_t> chosen;  // nothing: the default serves
};

TEST(WindowVisual, KeepsADrawableDefaultElseTakesTheBestTrueColourVisual) {
  const Case cases[] = {
      {"24 bits serve", True24, {Argb32}, std::nullopt},
      {"16 bits serve", High16, {Argb32}, std::nullopt},
      {"30 bits: the 32-bit visual of the picture's layout", Deep30, {Deep30, Abgr32, Argb32}, 0x46},
      {"30 bits: 24 bits before 32", Deep30, {Argb32, True24}, 0x30},
      {"30 bits: another layout only when nothing better", Deep30, {Deep30, Abgr32}, 0x47},
      {"30 bits: a plain copy before 24 bits packed", Deep30, {Packed24, Argb32}, 0x46},
      {"8 bits: a palette screen with a 24-bit visual", VisualDescription{0x21, false, 8, 8},
       {Eight, True24}, 0x30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<VisualDescription> chosen = platform::VisualToUse(c.defaultVisual, c.others);
    ASSERT_EQ(chosen.has_value(), c.chosen.has_value());
    if (chosen) {
      EXPECT_EQ(chosen->Id, *c.chosen);
    }
  }
}

TEST(WindowVisual, RefusesAScreenWithoutOneAndSaysWhatItHas) {
  try {
    platform::VisualToUse(Eight, std::vector<VisualDescription>{Eight, High16});
    ADD_FAILURE() << "an 8-bit screen was accepted";
  } catch (const platform::PlatformError& error) {
    EXPECT_EQ(error.Code(), platform::ErrorNotSupported);
    EXPECT_NE(error.Text().find("8-bit TrueColor visual"), std::string::npos) << error.Text();
    EXPECT_NE(error.Text().find("24- or 32-bit TrueColor"), std::string::npos) << error.Text();
  }
}

}  // namespace
