#include "platform/sdl/x11_titles.h"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdint>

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
  // Through xcb, which only buffers: Xlib's first request after one of
  // xcb's reads the connection once.
  xcb_connection_t* connection = XGetXCBConnection(display_);
  const auto window = static_cast<xcb_window_t>(window_);
  const auto type = static_cast<xcb_atom_t>(utf8String_);
  const auto length = static_cast<std::uint32_t>(utf8.size());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                      static_cast<xcb_atom_t>(netWmName_), type, 8, length, utf8.data());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, type, 8, length,
                      utf8.data());
}

}  // namespace platform
