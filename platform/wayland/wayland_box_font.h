#pragma once
// The font the error box on Wayland draws its text with: the one
// fontconfig chooses for the box's patterns (platform/core/error_box_layout.h:
// the desktop's sans-serif at 12 pixels, one with Japanese glyphs where the
// text is not plain ASCII), opened and drawn by FreeType into the box's
// own pixels, grey-scale antialiased. Each text is drawn in that one font.
// Each glyph is rendered once and kept (platform/wayland/wayland_glyph_cache.h)
// for the lines drawn after. Internal to the Wayland backend.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/bgrx_image.h"
#include "platform/core/colour.h"
#include "platform/wayland/wayland_glyph_cache.h"

namespace platform {

class WaylandBoxFont {
 public:
  // The font for `utf8Text`, keeping up to `glyphsKept` glyphs once drawn
  // (none: each glyph drawn straight from FreeType, as a check of the kept
  // ones draws it); nothing where fontconfig finds none or FreeType cannot
  // open the one it finds.
  static std::unique_ptr<WaylandBoxFont> ForText(
      std::string_view utf8Text, std::size_t glyphsKept = GlyphCache::DefaultCapacity);
  // Whether ForText chooses the plain font for `utf8Text` (ASCII alone),
  // not the one with Japanese glyphs.
  static bool TakesPlainFont(std::string_view utf8Text);
  ~WaylandBoxFont();
  WaylandBoxFont(const WaylandBoxFont&) = delete;
  WaylandBoxFont& operator=(const WaylandBoxFont&) = delete;

  // Pixels above and below the baseline.
  int Ascent() const { return ascent_; }
  int Descent() const { return descent_; }
  // How far a line's pen moves, in pixels.
  int Width(std::string_view utf8Line) const;
  // Draws a line with its pen starting at x on the baseline, each glyph's
  // coverage blending `ink` (a plain RGB colour value) over what lies
  // there; what falls outside `dest` is left out.
  void Draw(BgrxView dest, int x, int baseline, std::string_view utf8Line, Colour ink) const;

 private:
  struct Face;
  WaylandBoxFont(std::unique_ptr<Face> face, std::size_t glyphsKept);
  // The glyph for `point`, kept or loaded; its coverage lasts until the
  // next glyph is asked for.
  Glyph GlyphFor(char32_t point) const;

  std::unique_ptr<Face> face_;
  // Filled by drawing and measuring, which leave the font as it was.
  mutable GlyphCache glyphs_;
  int ascent_ = 0;
  int descent_ = 0;
};

}  // namespace platform
