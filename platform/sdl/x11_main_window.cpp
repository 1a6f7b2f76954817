#include "platform/sdl/x11_main_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/program_icon_pixels.h"
#include "platform/sdl/x11_window_of.h"

namespace platform {

namespace {

// The Motif window manager hints, as window managers still read them.
struct MotifHints {
  unsigned long flags = 0;
  unsigned long functions = 0;
  unsigned long decorations = 0;
  long inputMode = 0;
  unsigned long status = 0;
};
constexpr unsigned long MotifHasFunctions = 1, MotifHasDecorations = 2;
constexpr unsigned long MotifMove = 4, MotifMinimise = 8, MotifClose = 32;
constexpr unsigned long MotifBorder = 2, MotifTitle = 8, MotifMenu = 16, MotifMinimiseBox = 32;

// No style is resizable (the client area keeps its size), so none offers
// resizing or maximising. A dialog cannot be minimised either.
std::optional<MotifHints> HintsFor(BorderStyle border) {
  switch (border) {
    case BorderStyle::bsNone:
      return std::nullopt;  // SDL's borderless hints stand
    case BorderStyle::bsDialog:
      return MotifHints{.flags = MotifHasFunctions | MotifHasDecorations,
                        .functions = MotifMove | MotifClose,
                        .decorations = MotifBorder | MotifTitle | MotifMenu};
    case BorderStyle::bsSingle:
    case BorderStyle::bsSizeable:
      return MotifHints{.flags = MotifHasFunctions | MotifHasDecorations,
                        .functions = MotifMove | MotifMinimise | MotifClose,
                        .decorations = MotifBorder | MotifTitle | MotifMenu | MotifMinimiseBox};
  }
  return std::nullopt;
}

void SetMotifHints(const X11WindowOf& x11, const MotifHints& hints) {
  const Atom motif = XInternAtom(x11.display, "_MOTIF_WM_HINTS", False);
  // Format 32 items are longs in Xlib's hands, whatever their width.
  const long items[] = {static_cast<long>(hints.flags), static_cast<long>(hints.functions),
                        static_cast<long>(hints.decorations), hints.inputMode,
                        static_cast<long>(hints.status)};
  XChangeProperty(x11.display, x11.window, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(items), 5);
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
  if (const std::optional<MotifHints> hints = HintsFor(border)) SetMotifHints(*x11, *hints);
  SetIcon(*x11);
  XFlush(x11->display);
}

void SetX11IconName(SDL_Window* window, std::string_view utf8) {
  const std::optional<X11WindowOf> x11 = FindX11Window(window);
  if (!x11) return;
  const std::string text(utf8);
  XChangeProperty(x11->display, x11->window, XInternAtom(x11->display, "_NET_WM_ICON_NAME", False),
                  XInternAtom(x11->display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
  // The legacy property in a form that decodes right: STRING where the
  // text is Latin-1, COMPOUND_TEXT otherwise.
  char* list[] = {const_cast<char*>(text.c_str())};
  XTextProperty property{};
  if (Xutf8TextListToTextProperty(x11->display, list, 1, XStdICCTextStyle, &property) >= Success) {
    XSetWMIconName(x11->display, x11->window, &property);
    XFree(property.value);
  }
  XFlush(x11->display);
}

}  // namespace platform
