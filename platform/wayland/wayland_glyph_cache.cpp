#include "platform/wayland/wayland_glyph_cache.h"

#include <algorithm>

namespace platform {

const Glyph* GlyphCache::Find(char32_t point) const {
  const auto found = kept_.find(point);
  return found == kept_.end() ? nullptr : &found->second.glyph;
}

Glyph GlyphCache::Keep(char32_t point, const Glyph& glyph) {
  if (capacity_ == 0) return glyph;
  if (kept_.size() >= capacity_) kept_.clear();
  Kept& kept = kept_[point];
  kept.glyph = glyph;
  kept.coverage.clear();
  if (glyph.coverage != nullptr) {
    // Packed row against row: the copy's pitch is its width.
    kept.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
    for (int row = 0; row < glyph.rows; ++row) {
      const std::uint8_t* from = glyph.coverage + static_cast<std::ptrdiff_t>(row) * glyph.pitch;
      std::copy(from, from + glyph.width,
                kept.coverage.begin() + static_cast<std::ptrdiff_t>(row) * glyph.width);
    }
    kept.glyph.pitch = glyph.width;
    kept.glyph.coverage = kept.coverage.data();
  }
  return kept.glyph;
}

}  // namespace platform
