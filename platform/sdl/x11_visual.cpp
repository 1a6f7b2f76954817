#include "platform/sdl/x11_visual.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/error.h"

namespace platform {

namespace {

bool EightBitsEach(const VisualDescription& visual) {
  for (const std::uint32_t mask : {visual.RedMask, visual.GreenMask, visual.BlueMask}) {
    if (mask == 0 || mask >> std::countr_zero(mask) != 0xFF) return false;
  }
  return true;
}

// Lower is better; nothing for a visual the window cannot use.
std::optional<int> Rank(const VisualDescription& visual) {
  if (!visual.TrueColour || (visual.Depth != 24 && visual.Depth != 32) || !EightBitsEach(visual)) {
    return std::nullopt;
  }
  const std::uint32_t format = WindowSurfaceFormat(visual);
  if (format == SDL_PIXELFORMAT_UNKNOWN) return std::nullopt;
  // The picture's own layout (blue, green, red, fourth byte) goes in by a
  // plain copy; another layout costs a conversion for every frame.
  const bool pictureLayout = format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888;
  return (pictureLayout ? 0 : 2) + (visual.Depth == 24 ? 0 : 1);
}

std::string Describe(const VisualDescription& visual) {
  return std::to_string(visual.Depth) + "-bit " +
         (visual.TrueColour ? "TrueColor visual" : "visual with a palette");
}

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

struct XFreer {
  void operator()(void* data) const { XFree(data); }
};

int BitsPerPixelOf(Display* display, int depth) {
  int count = 0;
  const std::unique_ptr<XPixmapFormatValues, XFreer> formats(XListPixmapFormats(display, &count));
  for (int i = 0; formats && i < count; ++i) {
    if (formats.get()[i].depth == depth) return formats.get()[i].bits_per_pixel;
  }
  return depth;
}

VisualDescription Describe(Display* display, const XVisualInfo& info) {
  return VisualDescription{info.visualid,
                           info.c_class == TrueColor,
                           info.depth,
                           BitsPerPixelOf(display, info.depth),
                           static_cast<std::uint32_t>(info.red_mask),
                           static_cast<std::uint32_t>(info.green_mask),
                           static_cast<std::uint32_t>(info.blue_mask)};
}

}  // namespace

std::uint32_t WindowSurfaceFormat(const VisualDescription& visual) {
  if (!visual.TrueColour) return SDL_PIXELFORMAT_UNKNOWN;
  const std::uint32_t colour = visual.RedMask | visual.GreenMask | visual.BlueMask;
  const std::uint32_t alpha = visual.Depth == 32 ? ~colour : 0;
  // SDL takes the pixmap format's bits per pixel for 24 bits only, and the
  // depth itself for any other.
  const int bits = visual.Depth == 24 ? visual.BitsPerPixel : visual.Depth;
  return SDL_MasksToPixelFormatEnum(bits, visual.RedMask, visual.GreenMask, visual.BlueMask, alpha);
}

std::optional<VisualDescription> VisualToUse(const VisualDescription& defaultVisual,
                                             std::span<const VisualDescription> others) {
  if (WindowSurfaceFormat(defaultVisual) != SDL_PIXELFORMAT_UNKNOWN) return std::nullopt;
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
                        "The X screen's " + Describe(defaultVisual) +
                            " has no pixel layout that SDL can draw, and the screen offers no "
                            "24- or 32-bit TrueColor visual. Run kibra on a screen of 16, 24 or "
                            "32 bits");
  }
  return *best;
}

void ChooseWindowVisual() {
  const char* named = std::getenv(SDL_HINT_VIDEO_X11_WINDOW_VISUALID);
  if (named != nullptr && *named != '\0') return;
  // A connection of our own for the look: SDL shows its own only once a
  // window exists, and the visual must be named before that.
  const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) return;  // SDL has just opened it; should this fail, SDL reports its own way
  const int screen = DefaultScreen(display.get());
  // The visual SDL takes by itself: TrueColor at the screen's depth where
  // there is one, the default visual otherwise.
  XVisualInfo found{};
  VisualDescription defaultVisual;
  if (XMatchVisualInfo(display.get(), screen, DefaultDepth(display.get(), screen), TrueColor,
                       &found)) {
    defaultVisual = Describe(display.get(), found);
  } else {
    defaultVisual.Depth = DefaultDepth(display.get(), screen);
  }
  XVisualInfo wanted{};
  wanted.screen = screen;
  wanted.c_class = TrueColor;
  int count = 0;
  const std::unique_ptr<XVisualInfo, XFreer> listed(
      XGetVisualInfo(display.get(), VisualScreenMask | VisualClassMask, &wanted, &count));
  std::vector<VisualDescription> others;
  for (int i = 0; listed && i < count; ++i) others.push_back(Describe(display.get(), listed.get()[i]));
  const std::optional<VisualDescription> chosen = VisualToUse(defaultVisual, others);
  // Empty leaves SDL to its own choice, also after an earlier display's.
  SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID,
              chosen ? std::to_string(chosen->Id).c_str() : "");
}

}  // namespace platform
