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

std::unique_ptr<WaylandBoxFont> WaylandBoxFont::ForText(std::string_view utf8Text) {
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
  return std::unique_ptr<WaylandBoxFont>(new WaylandBoxFont(std::move(face)));
}

WaylandBoxFont::WaylandBoxFont(std::unique_ptr<Face> face) : face_(std::move(face)) {
  const FT_Size_Metrics& metrics = face_->face->size->metrics;
  ascent_ = Pixels(metrics.ascender);
  descent_ = Pixels(-metrics.descender);
}

WaylandBoxFont::~WaylandBoxFont() = default;

int WaylandBoxFont::Width(std::string_view utf8Line) const {
  int width = 0;
  for (std::size_t at = 0; at < utf8Line.size();) {
    const char32_t point = NextCodePoint(utf8Line, at);
    if (FT_Load_Char(face_->face, point, FT_LOAD_DEFAULT) != 0) continue;
    width += Pixels(face_->face->glyph->advance.x);
  }
  return width;
}

void WaylandBoxFont::Draw(BgrxView dest, int x, int baseline, std::string_view utf8Line,
                          Colour ink) const {
  const int inkChannels[3] = {BlueOf(ink), GreenOf(ink), RedOf(ink)};
  int pen = x;
  for (std::size_t at = 0; at < utf8Line.size();) {
    const char32_t point = NextCodePoint(utf8Line, at);
    if (FT_Load_Char(face_->face, point, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot glyph = face_->face->glyph;
    const FT_Bitmap& coverage = glyph->bitmap;
    // Grey-scale coverage is what FT_LOAD_RENDER makes of an outline; a
    // face's embedded bitmap of another kind is left out.
    if (coverage.pixel_mode == FT_PIXEL_MODE_GRAY && coverage.num_grays == 256) {
      const int left = pen + glyph->bitmap_left;
      const int top = baseline - glyph->bitmap_top;
      for (int row = 0; row < static_cast<int>(coverage.rows); ++row) {
        const int y = top + row;
        if (y < 0 || y >= dest.Height) continue;
        const unsigned char* covered = coverage.buffer + static_cast<std::ptrdiff_t>(row) *
                                                             coverage.pitch;
        for (int column = 0; column < static_cast<int>(coverage.width); ++column) {
          const int px = left + column;
          const int alpha = covered[column];
          if (px < 0 || px >= dest.Width || alpha == 0) continue;
          std::uint8_t* pixel =
              dest.Pixels + (static_cast<std::ptrdiff_t>(y) * dest.Width + px) * 4;
          for (int channel = 0; channel < 3; ++channel) {
            pixel[channel] = static_cast<std::uint8_t>(
                (pixel[channel] * (255 - alpha) + inkChannels[channel] * alpha + 127) / 255);
          }
        }
      }
    }
    pen += Pixels(glyph->advance.x);
  }
}

}  // namespace platform
