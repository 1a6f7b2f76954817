#include "platform/sdl/x11_main_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/program_icon_pixels.h"
#include "platform/sdl/x11_motif_hints.h"
#include "platform/sdl/x11_names.h"
#include "platform/sdl/x11_window_of.h"

namespace platform {

namespace {

// No style is resizable (the client area keeps its size), so none offers
// resizing or maximising. A dialog cannot be minimised either.
std::optional<MotifHints> HintsFor(BorderStyle border) {
  switch (border) {
    case BorderStyle::bsNone:
      return std::nullopt;  // SDL's borderless hints stand
    case BorderStyle::bsDialog:
      return DialogHints;
    case BorderStyle::bsSingle:
    case BorderStyle::bsSizeable:
      return MotifHints{
          .flags = motif::HasFunctions | motif::HasDecorations,
          .functions = motif::Move | motif::Minimise | motif::Close,
          .decorations = motif::Border | motif::Title | motif::Menu | motif::MinimiseBox};
  }
  return std::nullopt;
}

void SetIcon(const X11WindowOf& x11) {
  const std::vector<long> items(std::begin(ProgramIconWords), std::end(ProgramIconWords));
  XChangeProperty(x11.display, x11.window, XInternAtom(x11.display, "_NET_WM_ICON", False),
                  XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(items.data()),
                  static_cast<int>(items.size()));
}

}  // namespace

void DescribeToWindowManager(SDL_Window* window, BorderStyle border) {
  const std::optional<X11WindowOf> x11 = FindX11Window(window);
  if (!x11) return;
  if (const std::optional<MotifHints> hints = HintsFor(border)) SetMotifHints(x11->display, x11->window, *hints);
  SetIcon(*x11);
  XFlush(x11->display);
}

void SetX11IconName(SDL_Window* window, std::string_view utf8) {
  const std::optional<X11WindowOf> x11 = FindX11Window(window);
  if (!x11) return;
  X11Names(x11->display).Set(x11->window, X11Name::IconName, utf8);
  XFlush(x11->display);
}

}  // namespace platform
