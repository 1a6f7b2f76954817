#include "platform/wayland/wayland_box_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <string>

#include "platform/core/error_box_layout.h"

namespace platform {

namespace {

using error_box::JapaneseFont;
using error_box::PlainFont;
constexpr FT_UInt PixelSize = error_box::FontPixels;
constexpr char32_t Replacement = 0xFFFD;

// The next code point of UTF-8 text from `at`, which it moves past it; a
// byte that begins no well-formed sequence is one U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int length = 0;
  char32_t point = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07;
  } else {
    ++at;
    return Replacement;
  }
  if (at + length > text.size()) {
    ++at;
    return Replacement;
  }
  for (int i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      ++at;
      return Replacement;
    }
    point = (point << 6) | (byte(at + i) & 0x3F);
  }
  // Overlong forms, surrogates and points beyond U+10FFFF are not text.
  static constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < Least[length] || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) {
    ++at;
    return Replacement;
  }
  at += length;
  return point;
}

// FreeType's 26.6 fixed point to whole pixels, rounded.
int Pixels(FT_Pos fixed) { return static_cast<int>((fixed + 32) >> 6); }

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternHandle = std::unique_ptr<FcPattern, PatternDeleter>;

}  // namespace

// FreeType's library and the face opened in it, freed in that order's
// reverse.
struct WaylandBoxFont::Face {
  Face() = default;
  ~Face() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

bool WaylandBoxFont::TakesPlainFont(std::string_view utf8Text) {
  return std::all_of(utf8Text.begin(), utf8Text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::unique_ptr<WaylandBoxFont> WaylandBoxFont::ForText(std::string_view utf8Text,
                                                        std::size_t glyphsKept) {
  const PatternHandle wanted(FcNameParse(
      reinterpret_cast<const FcChar8*>(TakesPlainFont(utf8Text) ? PlainFont : JapaneseFont)));
  if (!wanted || FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern) == FcFalse) {
    return nullptr;
  }
  FcDefaultSubstitute(wanted.get());
  FcResult result = FcResultNoMatch;
  const PatternHandle found(FcFontMatch(nullptr, wanted.get(), &result));
  if (!found || result != FcResultMatch) return nullptr;
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch) return nullptr;
  if (FcPatternGetInteger(found.get(), FC_INDEX, 0, &index) != FcResultMatch) index = 0;

  auto face = std::make_unique<Face>();
  if (FT_Init_FreeType(&face->library) != 0) {
    face->library = nullptr;
    return nullptr;
  }
  if (FT_New_Face(face->library, reinterpret_cast<const char*>(file), index, &face->face) != 0) {
    face->face = nullptr;
    return nullptr;
  }
  // A bitmap-only face at another size refuses this size: not a font for
  // the box.
  if (FT_Set_Pixel_Sizes(face->face, 0, PixelSize) != 0) return nullptr;
  return std::unique_ptr<WaylandBoxFont>(new WaylandBoxFont(std::move(face), glyphsKept));
}

WaylandBoxFont::WaylandBoxFont(std::unique_ptr<Face> face, std::size_t glyphsKept)
    : face_(std::move(face)), glyphs_(glyphsKept) {
  const FT_Size_Metrics& metrics = face_->face->size->metrics;
  ascent_ = Pixels(metrics.ascender);
  descent_ = Pixels(-metrics.descender);
}

WaylandBoxFont::~WaylandBoxFont() = default;

Glyph WaylandBoxFont::GlyphFor(char32_t point) const {
  if (const Glyph* kept = glyphs_.Find(point)) return *kept;
  const FT_Face face = face_->face;
  Glyph glyph;
  if (FT_Load_Char(face, point, FT_LOAD_RENDER) == 0) {
    const FT_GlyphSlot slot = face->glyph;
    glyph.measured = glyph.drawn = true;
    glyph.advance = Pixels(slot->advance.x);
    const FT_Bitmap& coverage = slot->bitmap;
    // Grey-scale coverage is what FT_LOAD_RENDER makes of an outline; a
    // face's embedded bitmap of another kind is left out.
    if (coverage.pixel_mode == FT_PIXEL_MODE_GRAY && coverage.num_grays == 256) {
      glyph.left = slot->bitmap_left;
      glyph.top = slot->bitmap_top;
      glyph.width = static_cast<int>(coverage.width);
      glyph.rows = static_cast<int>(coverage.rows);
      glyph.pitch = coverage.pitch;
      glyph.coverage = coverage.buffer;
    }
  } else if (FT_Load_Char(face, point, FT_LOAD_DEFAULT) == 0) {
    // Loaded but not rendered: measured, though never drawn.
    glyph.measured = true;
    glyph.advance = Pixels(face->glyph->advance.x);
  }
  return glyphs_.Keep(point, glyph);
}

int WaylandBoxFont::Width(std::string_view utf8Line) const {
  int width = 0;
  for (std::size_t at = 0; at < utf8Line.size();) {
    const Glyph glyph = GlyphFor(NextCodePoint(utf8Line, at));
    if (glyph.measured) width += glyph.advance;
  }
  return width;
}

void WaylandBoxFont::Draw(BgrxView dest, int x, int baseline, std::string_view utf8Line,
                          Colour ink) const {
  const int inkChannels[3] = {BlueOf(ink), GreenOf(ink), RedOf(ink)};
  int pen = x;
  for (std::size_t at = 0; at < utf8Line.size();) {
    const Glyph glyph = GlyphFor(NextCodePoint(utf8Line, at));
    if (!glyph.drawn) continue;
    if (glyph.coverage != nullptr) {
      const int left = pen + glyph.left;
      const int top = baseline - glyph.top;
      // The part of the glyph that lies on `dest`.
      const int firstRow = std::max(0, -top), endRow = std::min(glyph.rows, dest.Height - top);
      const int firstColumn = std::max(0, -left);
      const int endColumn = std::min(glyph.width, dest.Width - left);
      for (int row = firstRow; row < endRow; ++row) {
        const std::uint8_t* covered =
            glyph.coverage + static_cast<std::ptrdiff_t>(row) * glyph.pitch;
        std::uint8_t* line =
            dest.Pixels + static_cast<std::ptrdiff_t>(top + row) * dest.Width * 4;
        for (int column = firstColumn; column < endColumn; ++column) {
          const int alpha = covered[column];
          if (alpha == 0) continue;
          std::uint8_t* pixel = line + static_cast<std::ptrdiff_t>(left + column) * 4;
          for (int channel = 0; channel < 3; ++channel) {
            pixel[channel] = static_cast<std::uint8_t>(
                (pixel[channel] * (255 - alpha) + inkChannels[channel] * alpha + 127) / 255);
          }
        }
      }
    }
    pen += glyph.advance;
  }
}

}  // namespace platform
