#include "platform/x11/x11_visual.h"

#include <bit>
#include <string>
#include <vector>

#include "platform/core/error.h"

namespace platform {

namespace {

bool ChannelsAtMost8Bits(const VisualDescription& visual, bool exactly8) {
  for (const std::uint32_t mask : {visual.RedMask, visual.GreenMask, visual.BlueMask}) {
    if (mask == 0) return false;
    const std::uint32_t bits = mask >> std::countr_zero(mask);
    if ((bits & (bits + 1)) != 0) return false;  // not one run of bits
    const int width = std::popcount(bits);
    if (width > 8 || (exactly8 && width != 8)) return false;
  }
  return true;
}

bool ScreenVisualServes(const VisualDescription& visual) {
  return visual.TrueColour && (visual.Depth == 15 || visual.Depth == 16 || visual.Depth == 24) &&
         (visual.BitsPerPixel == 16 || visual.BitsPerPixel == 24 || visual.BitsPerPixel == 32) &&
         ChannelsAtMost8Bits(visual, false);
}

// Lower is better; nothing for a visual the window cannot use.
std::optional<int> Rank(const VisualDescription& visual) {
  if (!visual.TrueColour || (visual.Depth != 24 && visual.Depth != 32) ||
      (visual.BitsPerPixel != 24 && visual.BitsPerPixel != 32) ||
      !ChannelsAtMost8Bits(visual, true)) {
    return std::nullopt;
  }
  return (HasThePictureLayout(visual) ? 0 : 2) + (visual.Depth == 24 ? 0 : 1);
}

std::string Describe(const VisualDescription& visual) {
  return std::to_string(visual.Depth) + "-bit " +
         (visual.TrueColour ? "TrueColor visual" : "visual with a palette");
}

}  // namespace

bool HasThePictureLayout(const VisualDescription& visual) {
  return visual.BitsPerPixel == 32 && visual.RedMask == 0xFF0000 && visual.GreenMask == 0xFF00 &&
         visual.BlueMask == 0xFF;
}

VisualDescription VisualToUse(const VisualDescription& screenVisual,
                              std::span<const VisualDescription> others) {
  if (ScreenVisualServes(screenVisual)) return screenVisual;
  const VisualDescription* best = nullptr;
  std::optional<int> bestRank;
  for (const VisualDescription& visual : others) {
    const std::optional<int> rank = Rank(visual);
    if (rank && (!bestRank || *rank < *bestRank)) {
      best = &visual;
      bestRank = rank;
    }
  }
  if (best == nullptr) {
    throw PlatformError(ErrorNotSupported,
                        "The X screen's " + Describe(screenVisual) +
                            " cannot show the picture, and the screen offers no 24- or 32-bit "
                            "TrueColor visual. Run kibra on a screen of 16, 24 or 32 bits");
  }
  return *best;
}

VisualDescription ChooseVisual(const xcb_setup_t* setup, const xcb_screen_t* screen) {
  std::vector<std::pair<int, int>> bitsPerPixel;  // depth, bits per pixel
  for (xcb_format_iterator_t format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
       xcb_format_next(&format)) {
    bitsPerPixel.emplace_back(format.data->depth, format.data->bits_per_pixel);
  }
  const auto bitsFor = [&](int depth) {
    for (const auto& [d, bits] : bitsPerPixel) {
      if (d == depth) return bits;
    }
    return depth;
  };
  VisualDescription screenVisual;
  std::vector<VisualDescription> others;
  for (xcb_depth_iterator_t depth = xcb_screen_allowed_depths_iterator(screen); depth.rem;
       xcb_depth_next(&depth)) {
    for (xcb_visualtype_iterator_t type = xcb_depth_visuals_iterator(depth.data); type.rem;
         xcb_visualtype_next(&type)) {
      const VisualDescription described{type.data->visual_id,
                                        type.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR,
                                        depth.data->depth,
                                        bitsFor(depth.data->depth),
                                        type.data->red_mask,
                                        type.data->green_mask,
                                        type.data->blue_mask};
      if (described.Id == screen->root_visual) screenVisual = described;
      others.push_back(described);
    }
  }
  return VisualToUse(screenVisual, others);
}

}  // namespace platform
