#include "platform/x11/x11_names.h"

#include <cstdint>

namespace platform {

void SetX11Name(xcb_connection_t* connection, const X11Atoms& atoms, xcb_window_t window,
                X11Name name, std::string_view utf8) {
  const bool title = name == X11Name::Title;
  const xcb_atom_t current = title ? atoms.NetWmName : atoms.NetWmIconName;
  const xcb_atom_t legacy = title ? XCB_ATOM_WM_NAME : XCB_ATOM_WM_ICON_NAME;
  const auto length = static_cast<std::uint32_t>(utf8.size());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, current, atoms.Utf8String, 8,
                      length, utf8.data());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, legacy, atoms.Utf8String, 8,
                      length, utf8.data());
}

}  // namespace platform
