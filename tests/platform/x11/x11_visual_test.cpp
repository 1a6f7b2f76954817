// The window's visual: the screen's own where the picture can be written
// into it, else the best 24- or 32-bit TrueColor visual of the screen,
// else a refusal that names the screen's visual.

#include "platform/x11/x11_visual.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/core/error.h"

namespace {

using platform::VisualDescription;

constexpr VisualDescription Rgb(std::uint32_t id, int depth, int bitsPerPixel, std::uint32_t red,
                                std::uint32_t green, std::uint32_t blue) {
  return VisualDescription{id, true, depth, bitsPerPixel, red, green, blue};
}

constexpr VisualDescription Deep30 = Rgb(0x21, 30, 32, 0x3FF00000, 0x000FFC00, 0x000003FF);
constexpr VisualDescription Eight = Rgb(0x24, 8, 8, 0x07, 0x38, 0xC0);
constexpr VisualDescription High16 = Rgb(0x21, 16, 16, 0xF800, 0x07E0, 0x001F);
constexpr VisualDescription True24 = Rgb(0x30, 24, 32, 0xFF0000, 0xFF00, 0xFF);
constexpr VisualDescription Argb32 = Rgb(0x46, 32, 32, 0xFF0000, 0xFF00, 0xFF);
constexpr VisualDescription Abgr32 = Rgb(0x47, 32, 32, 0xFF, 0xFF00, 0xFF0000);
constexpr VisualDescription Packed24 = Rgb(0x31, 24, 24, 0xFF, 0xFF00, 0xFF0000);
constexpr VisualDescription GrayScale8{0x22, false, 8, 8, 0, 0, 0};

struct Case {
  const char* name;
  VisualDescription screenVisual;
  std::vector<VisualDescription> others;
  std::uint32_t chosen;
};

TEST(WindowVisual, KeepsAServingScreenVisualElseTakesTheBestTrueColourVisual) {
  const Case cases[] = {
      {"24 bits serve", True24, {Argb32}, 0x30},
      {"16 bits serve", High16, {Argb32}, 0x21},
      {"24 bits packed serve", Packed24, {True24}, 0x31},
      {"30 bits: the 32-bit visual of the picture's layout", Deep30, {Deep30, Abgr32, Argb32}, 0x46},
      {"30 bits: 24 bits before 32", Deep30, {Argb32, True24}, 0x30},
      {"30 bits: another layout only when nothing better", Deep30, {Deep30, Abgr32}, 0x47},
      {"30 bits: a plain copy before 24 bits packed", Deep30, {Packed24, Argb32}, 0x46},
      {"8-bit palette: a 24-bit visual", VisualDescription{0x21, false, 8, 8}, {Eight, True24}, 0x30},
      {"GrayScale: a 32-bit TrueColor visual", GrayScale8, {GrayScale8, Argb32}, 0x46},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::VisualToUse(c.screenVisual, c.others).Id, c.chosen);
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

TEST(WindowVisual, OnlyThe32BitPictureLayoutTakesThePictureAsItIs) {
  EXPECT_TRUE(platform::HasThePictureLayout(True24));
  EXPECT_TRUE(platform::HasThePictureLayout(Argb32));
  EXPECT_FALSE(platform::HasThePictureLayout(Abgr32));
  EXPECT_FALSE(platform::HasThePictureLayout(Packed24));
  EXPECT_FALSE(platform::HasThePictureLayout(High16));
}

}  // namespace
