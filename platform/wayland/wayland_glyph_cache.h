#pragma once
// The glyphs a font has drawn, kept by character, so that text drawn again
// (the title bar's, each tick) blends coverage FreeType rendered once in
// place of loading, hinting and rendering each glyph anew. Bounded: once
// it holds its capacity, the next glyph kept starts it afresh, so no text,
// however many characters it uses, grows it further. Internal to the
// Wayland backend.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace platform {

// One character's glyph as the box's font draws it.
struct Glyph {
  bool measured = false;  // it loads: its advance counts in a line's width
  bool drawn = false;     // it renders: its advance counts where it is drawn
  int advance = 0;        // how far it moves the pen, in pixels
  // Its grey coverage, one byte a pixel, row after row `pitch` bytes apart;
  // its top-left corner `left` pixels right of the pen and `top` above the
  // baseline. No coverage where it has nothing to blend.
  int left = 0, top = 0, width = 0, rows = 0, pitch = 0;
  const std::uint8_t* coverage = nullptr;
};

class GlyphCache {
 public:
  // A few dozen characters make the program's titles; this leaves room
  // for an error box's text beside them.
  static constexpr std::size_t DefaultCapacity = 256;

  explicit GlyphCache(std::size_t capacity) : capacity_(capacity) {}

  std::size_t Size() const { return kept_.size(); }
  // The glyph kept for `point`; nothing where none is.
  const Glyph* Find(char32_t point) const;
  // Keeps a copy of `glyph`, its coverage with it, for `point`, and gives
  // the copy, whose coverage lasts until the next Keep. A cache of no
  // capacity keeps nothing and gives `glyph` back as it is.
  Glyph Keep(char32_t point, const Glyph& glyph);

 private:
  struct Kept {
    Glyph glyph;
    std::vector<std::uint8_t> coverage;
  };

  std::size_t capacity_;
  std::unordered_map<char32_t, Kept> kept_;
};

}  // namespace platform
