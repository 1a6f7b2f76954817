#include "platform/sdl/x11_titles.h"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "platform/core/error.h"

namespace platform {

namespace {

struct FreeReply {
  void operator()(xcb_get_window_attributes_reply_t* reply) const { std::free(reply); }
};

std::uint32_t EventMaskOf(_XDisplay* display, std::uint32_t window) {
  xcb_connection_t* connection = XGetXCBConnection(display);
  const std::unique_ptr<xcb_get_window_attributes_reply_t, FreeReply> attributes(
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window),
                                      nullptr));
  if (!attributes) throw PlatformError(ErrorNotSupported, "The X server did not describe the window");
  return attributes->your_event_mask;
}

}  // namespace

X11Titles::X11Titles(_XDisplay* display, unsigned long window)
    : display_(display),
      window_(static_cast<std::uint32_t>(window)),
      eventMask_(EventMaskOf(display, static_cast<std::uint32_t>(window))) {
  std::array<char*, 2> names{const_cast<char*>("_NET_WM_NAME"), const_cast<char*>("UTF8_STRING")};
  std::array<Atom, 2> atoms{};
  if (XInternAtoms(display_, names.data(), static_cast<int>(names.size()), False, atoms.data()) ==
      0) {
    throw PlatformError(ErrorNotSupported, "The X server did not name the title properties");
  }
  netWmName_ = static_cast<std::uint32_t>(atoms[0]);
  utf8String_ = static_cast<std::uint32_t>(atoms[1]);
}

void X11Titles::Set(std::string_view utf8) {
  // Through xcb, which only buffers: Xlib's first request after one of
  // xcb's reads the connection once.
  xcb_connection_t* connection = XGetXCBConnection(display_);
  const auto length = static_cast<std::uint32_t>(utf8.size());
  const std::uint32_t quiet = eventMask_ & ~std::uint32_t{XCB_EVENT_MASK_PROPERTY_CHANGE};
  // While the server is held it carries out this connection's requests
  // alone, and the window manager's next change is told as ever once the
  // selection is back. What is buffered goes out first (in a tick, nothing
  // is), so that the hold and its end reach the server in one write: a
  // title is far shorter than the connection's buffer.
  xcb_flush(connection);
  xcb_grab_server(connection);
  xcb_change_window_attributes(connection, window_, XCB_CW_EVENT_MASK, &quiet);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window_, netWmName_, utf8String_, 8,
                      length, utf8.data());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, utf8String_,
                      8, length, utf8.data());
  xcb_change_window_attributes(connection, window_, XCB_CW_EVENT_MASK, &eventMask_);
  xcb_ungrab_server(connection);
}

}  // namespace platform
