#include "platform/sdl/x11_pointer.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "platform/core/error.h"

namespace platform {

namespace {

struct FreeReply {
  void operator()(xcb_query_pointer_reply_t* reply) const { std::free(reply); }
};
using PointerReply = std::unique_ptr<xcb_query_pointer_reply_t, FreeReply>;

}  // namespace

X11Pointer::X11Pointer(_XDisplay* display, unsigned long window)
    : display_(display), window_(static_cast<std::uint32_t>(window)) {}

X11Pointer::~X11Pointer() { Forget(); }

Point X11Pointer::Read() {
  xcb_connection_t* connection = XGetXCBConnection(display_);
  xcb_query_pointer_cookie_t cookie;
  if (second_) {
    cookie.sequence = *second_;
    second_.reset();
  } else {
    cookie = xcb_query_pointer(connection, window_);
    second_ = xcb_query_pointer(connection, window_).sequence;
  }
  const PointerReply reply(xcb_query_pointer_reply(connection, cookie, nullptr));
  if (!reply) {
    // A broken connection goes the way every other lost display goes:
    // Xlib's next exchange with the server reports it.
    if (xcb_connection_has_error(connection) != 0) XSync(display_, False);
    throw PlatformError(ErrorNotSupported, "The X server did not report the pointer");
  }
  lastAnswered_ = cookie.sequence;
  if (reply->same_screen == 0) {
    throw PlatformError(ErrorAccessDenied, "The pointer is on another screen");
  }
  return Point{reply->root_x, reply->root_y};
}

void X11Pointer::Forget() {
  if (!second_) return;
  xcb_discard_reply(XGetXCBConnection(display_), *second_);
  second_.reset();
}

}  // namespace platform
