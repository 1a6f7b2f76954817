#include "platform/sdl/x11_titles.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>

#include "platform/core/error.h"

namespace platform {

X11Titles::X11Titles(_XDisplay* display, unsigned long window)
    : display_(display), window_(window) {
  std::array<char*, 2> names{const_cast<char*>("_NET_WM_NAME"), const_cast<char*>("UTF8_STRING")};
  std::array<Atom, 2> atoms{};
  if (XInternAtoms(display_, names.data(), static_cast<int>(names.size()), False, atoms.data()) ==
      0) {
    throw PlatformError(ErrorNotSupported, "The X server did not name the title properties");
  }
  netWmName_ = atoms[0];
  utf8String_ = atoms[1];
}

void X11Titles::Set(std::string_view utf8) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const int length = static_cast<int>(utf8.size());
  XChangeProperty(display_, window_, netWmName_, utf8String_, 8, PropModeReplace, bytes, length);
  XChangeProperty(display_, window_, XA_WM_NAME, utf8String_, 8, PropModeReplace, bytes, length);
}

}  // namespace platform
