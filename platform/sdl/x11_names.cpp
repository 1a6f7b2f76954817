#include "platform/sdl/x11_names.h"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/core/error.h"

namespace platform {

namespace {

struct FreeReply {
  void operator()(xcb_get_window_attributes_reply_t* reply) const { std::free(reply); }
};

}  // namespace

X11Names::X11Names(_XDisplay* display) : display_(display) {
  std::array<char*, 3> names{const_cast<char*>("_NET_WM_NAME"),
                             const_cast<char*>("_NET_WM_ICON_NAME"),
                             const_cast<char*>("UTF8_STRING")};
  std::array<Atom, 3> atoms{};
  if (XInternAtoms(display_, names.data(), static_cast<int>(names.size()), False, atoms.data()) ==
      0) {
    throw PlatformError(ErrorNotSupported, "The X server did not name the window's properties");
  }
  netWmName_ = atoms[0];
  netWmIconName_ = atoms[1];
  utf8String_ = atoms[2];
}

void X11Names::Set(unsigned long window, X11Name name, std::string_view utf8) const {
  const bool title = name == X11Name::Title;
  const auto current = static_cast<xcb_atom_t>(title ? netWmName_ : netWmIconName_);
  const xcb_atom_t legacy = title ? XCB_ATOM_WM_NAME : XCB_ATOM_WM_ICON_NAME;
  // Through xcb, which only buffers; Xlib hands xcb what it has buffered
  // before, so the order of requests holds.
  xcb_connection_t* connection = XGetXCBConnection(display_);
  const auto target = static_cast<xcb_window_t>(window);
  const auto type = static_cast<xcb_atom_t>(utf8String_);
  const auto length = static_cast<std::uint32_t>(utf8.size());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, target, current, type, 8, length,
                      utf8.data());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, target, legacy, type, 8, length,
                      utf8.data());
}


std::uint32_t X11Names::SelectedOn(unsigned long window) const {
  xcb_connection_t* connection = XGetXCBConnection(display_);
  const std::unique_ptr<xcb_get_window_attributes_reply_t, FreeReply> attributes(
      xcb_get_window_attributes_reply(
          connection, xcb_get_window_attributes(connection, static_cast<xcb_window_t>(window)),
          nullptr));
  if (!attributes) throw PlatformError(ErrorNotSupported, "The X server did not describe the window");
  return attributes->your_event_mask;
}

void X11Names::SetUnheard(unsigned long window, std::uint32_t selected, X11Name name,
                          std::string_view utf8) const {
  xcb_connection_t* connection = XGetXCBConnection(display_);
  const auto target = static_cast<xcb_window_t>(window);
  const std::uint32_t quiet = selected & ~std::uint32_t{XCB_EVENT_MASK_PROPERTY_CHANGE};
  // While the server is held it carries out this connection's requests
  // alone, and the window manager's next change is told as ever once the
  // selection is back. What is buffered goes out first (in a tick, nothing
  // is), so that the hold and its end reach the server in one write: a
  // name is far shorter than the connection's buffer.
  xcb_flush(connection);
  xcb_grab_server(connection);
  xcb_change_window_attributes(connection, target, XCB_CW_EVENT_MASK, &quiet);
  Set(window, name, utf8);
  xcb_change_window_attributes(connection, target, XCB_CW_EVENT_MASK, &selected);
  xcb_ungrab_server(connection);
}

}  // namespace platform
