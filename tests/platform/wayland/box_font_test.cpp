// The Wayland error box's text: the font fontconfig chooses, drawn by
// FreeType into pixels of the box's own, read back here pixel by pixel.
#include "platform/wayland/wayland_box_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/bgrx_image.h"
#include "platform/wayland/wayland_title_bar_picture.h"

namespace {

using platform::BgrxImage;
using platform::BgrxView;
using platform::RGB;
using platform::WaylandBoxFont;

constexpr std::uint8_t Background = 0xF0;

// A picture of the box's grey with a guard row of its own above and below,
// which drawing must never reach.
struct Canvas {
  Canvas(int width, int height)
      : width(width), height(height),
        bytes(static_cast<std::size_t>(width) * (height + 2) * 4, Background) {}
  BgrxView View() { return {bytes.data() + width * 4, width, height}; }
  const std::uint8_t* Pixel(int x, int y) const { return &bytes[((y + 1) * width + x) * 4]; }
  bool GuardsUntouched() const {
    for (int x = 0; x < width * 4; ++x) {
      if (bytes[x] != Background || bytes[(height + 1) * width * 4 + x] != Background) {
        return false;
      }
    }
    return true;
  }
  int width, height;
  std::vector<std::uint8_t> bytes;
};

struct Inked {
  int count = 0, left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
};

// The pixels of the canvas that drawing changed, and their bounds.
Inked InkedPixels(const Canvas& canvas) {
  Inked inked;
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      const std::uint8_t* p = canvas.Pixel(x, y);
      if (p[0] == Background && p[1] == Background && p[2] == Background) continue;
      ++inked.count;
      inked.left = std::min(inked.left, x), inked.right = std::max(inked.right, x);
      inked.top = std::min(inked.top, y), inked.bottom = std::max(inked.bottom, y);
    }
  }
  return inked;
}

std::unique_ptr<WaylandBoxFont> FontFor(std::string_view text) {
  std::unique_ptr<WaylandBoxFont> font = WaylandBoxFont::ForText(text);
  // The program's packages bring a font with Japanese glyphs; without
  // any font the box is not drawn at all, which this test cannot judge.
  if (!font) ADD_FAILURE() << "fontconfig offers no font for the error box";
  return font;
}

TEST(waylandBoxFont, DrawsALineInItsInkWithinItsWidthAndLineHeight) {
  const std::string line = "Access is denied.";
  const auto font = FontFor(line);
  ASSERT_TRUE(font);
  // Twelve pixels, as the X11 box's text.
  EXPECT_GE(font->Ascent() + font->Descent(), 11);
  EXPECT_LE(font->Ascent() + font->Descent(), 20);
  const int width = font->Width(line);
  EXPECT_GT(width, 60);
  EXPECT_LT(width, 140);

  Canvas canvas(200, 40);
  const int x = 10, baseline = 5 + font->Ascent();
  font->Draw(canvas.View(), x, baseline, line, RGB(0, 0, 0));
  const Inked inked = InkedPixels(canvas);
  EXPECT_GT(inked.count, 60);
  EXPECT_GE(inked.left, x);
  EXPECT_LE(inked.right, x + width);
  EXPECT_GE(inked.top, baseline - font->Ascent());
  EXPECT_LE(inked.bottom, baseline + font->Descent());
  int dark = 0;
  for (int py = 0; py < canvas.height; ++py) {
    for (int px = 0; px < canvas.width; ++px) {
      const std::uint8_t* p = canvas.Pixel(px, py);
      if (p[0] < 80 && p[1] < 80 && p[2] < 80) ++dark;
    }
  }
  EXPECT_GT(dark, 20) << "the text is drawn dark, not only its antialiased edges";
}

TEST(waylandBoxFont, BlendsTheInksChannelsInBlueGreenRedOrder) {
  const auto font = FontFor("OK");
  ASSERT_TRUE(font);
  Canvas canvas(40, 30);
  font->Draw(canvas.View(), 5, 5 + font->Ascent(), "OK", RGB(255, 0, 0));
  int strong = 0;
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      const std::uint8_t* p = canvas.Pixel(x, y);
      // Red blended over grey: red rises, blue and green fall together.
      EXPECT_GE(p[2], Background);
      EXPECT_EQ(p[0], p[1]);
      if (p[0] < 100) ++strong;
    }
  }
  EXPECT_GT(strong, 5);
}

TEST(waylandBoxFont, DrawsJapaneseTextInAFontThatHasItsGlyphs) {
  // Three katakana: drawn alone, each looks different, as a missing
  // glyph's box would not.
  const std::vector<std::string> glyphs = {"\xE3\x82\xA8", "\xE3\x83\xA9", "\xE3\x82\xB9"};
  std::vector<std::vector<std::uint8_t>> drawn;
  for (const std::string& glyph : glyphs) {
    const auto font = FontFor(glyph);
    ASSERT_TRUE(font);
    EXPECT_GE(font->Width(glyph), 10) << "a full-width glyph";
    Canvas canvas(30, 30);
    font->Draw(canvas.View(), 5, 5 + font->Ascent(), glyph, RGB(0, 0, 0));
    EXPECT_GT(InkedPixels(canvas).count, 10);
    drawn.push_back(canvas.bytes);
  }
  EXPECT_NE(drawn[0], drawn[1]);
  EXPECT_NE(drawn[1], drawn[2]);
  EXPECT_NE(drawn[0], drawn[2]);
}

TEST(waylandBoxFont, LeavesOutWhatFallsOutsideThePicture) {
  const auto font = FontFor("Wg");
  ASSERT_TRUE(font);
  // Half above, half below, and off both sides.
  for (const auto& [x, baseline] : {std::pair{-6, 4}, std::pair{2, 8}, std::pair{10, 4}}) {
    Canvas canvas(16, 8);
    font->Draw(canvas.View(), x, baseline, "Wg Wg", RGB(0, 0, 0));
    EXPECT_TRUE(canvas.GuardsUntouched()) << "drawn at " << x << ", " << baseline;
    EXPECT_GT(InkedPixels(canvas).count, 0) << "drawn at " << x << ", " << baseline;
  }
}

TEST(waylandBoxFont, TakesMalformedTextAsReplacementCharacters) {
  const auto font = FontFor("\xE3\x82\xA8");
  ASSERT_TRUE(font);
  const int letter = font->Width("A");
  // A cut-short sequence at the end, a stray continuation byte, an
  // overlong form, a surrogate: each takes a glyph's width, and no byte
  // beyond the text is read.
  for (const std::string& tail : {std::string("\xE3\x82"), std::string("\x82"),
                                  std::string("\xC0\xAF"), std::string("\xED\xA0\x80")}) {
    const std::string text = "A" + tail;
    EXPECT_GT(font->Width(text), letter) << "tail of " << tail.size() << " bytes";
    Canvas canvas(60, 30);
    font->Draw(canvas.View(), 2, 2 + font->Ascent(), text, RGB(0, 0, 0));
    EXPECT_TRUE(canvas.GuardsUntouched());
  }
}

// What a font draws of a title: the whole title bar, and the title in a
// small picture that cuts it on every side.
std::vector<std::uint8_t> Drawn(const WaylandBoxFont& font, const std::string& title) {
  namespace bar = platform::title_bar;
  BgrxImage picture(540, bar::Height, bar::Face);
  bar::Draw(BgrxView{picture.Data(), picture.Width(), picture.Height()}, title, &font);
  Canvas cut(48, 9);
  font.Draw(cut.View(), -5, 6, title, RGB(0x20, 0x90, 0xD0));
  std::vector<std::uint8_t> drawn = picture.Bytes();
  drawn.insert(drawn.end(), cut.bytes.begin(), cut.bytes.end());
  return drawn;
}

TEST(waylandBoxFont, DrawsKeptGlyphsPixelForPixelAsFreeTypeRendersThem) {
  const std::string japanese =
      "[Vornet] ver 1.1     [\xE3\x82\xB9\xE3\x82\xB3\xE3\x82\xA2:27259p]        "
      "\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4\xE6\x99\x82\xE9\x96\x93\xEF\xBC\x9A" "1:1"
      "\xE6\x99\x82\xE9\x96\x93";
  const struct {
    const char* what;
    std::string title;
  } cases[] = {
      {"Latin", "Life 271 x 201 - generation 4096 (jqy, WAVE)"},
      {"the program's own", japanese},
      {"cut before the close box", japanese + japanese + " Wg"},
      {"malformed", "A\xE3\x82 \x82\xC0\xAF\xED\xA0\x80 z"},
  };
  const auto close = platform::title_bar::CloseBox(540);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each glyph straight from FreeType's slot, nothing kept.
    const auto straight = WaylandBoxFont::ForText(c.title, 0);
    ASSERT_TRUE(straight);
    const std::vector<std::uint8_t> expected = Drawn(*straight, c.title);
    EXPECT_NE(expected, Drawn(*straight, "")) << "the title is drawn";
    if (std::string_view(c.what) == "cut before the close box") {
      EXPECT_GT(platform::title_bar::TextX + straight->Width(c.title), close.X);
    }

    // Kept by the first draw and drawn from the kept glyphs after; and in
    // a cache so small that it starts afresh within the one line.
    const auto kept = WaylandBoxFont::ForText(c.title);
    const auto few = WaylandBoxFont::ForText(c.title, 3);
    ASSERT_TRUE(kept && few);
    EXPECT_TRUE(Drawn(*kept, c.title) == expected) << "first draw";
    EXPECT_TRUE(Drawn(*kept, c.title) == expected) << "drawn again";
    EXPECT_TRUE(Drawn(*few, c.title) == expected) << "in a cache of 3";
    EXPECT_TRUE(Drawn(*few, c.title) == expected) << "in a cache of 3, again";
    EXPECT_EQ(kept->Width(c.title), straight->Width(c.title));
    EXPECT_EQ(few->Width(c.title), straight->Width(c.title));
  }
}

}  // namespace
