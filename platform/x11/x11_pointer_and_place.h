#pragma once
// The pointer's position on the screen and the window's outer rectangle,
// read from the X server in one flight. The program reads the pointer twice
// in a row (the column from the first reading, the row from the second)
// and then the window's place, so the first reading sends every query of
// the tick together: the two pointer queries, the client area's corner on
// the root and the frame's extents as the window manager gives them. They
// are answered in one round trip; the later readings take their answers.
// What no handler took by the time the loop moves on is dropped, so no
// reading is older than the handler that asked for it. Both are read in
// screen pixels and handed out in logical ones, at the window's scale.
// Internal to the X11 backend.

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/geometry.h"
#include "platform/core/scale.h"
#include "platform/x11/x11_connection.h"

namespace platform {

class X11PointerAndPlace {
 public:
  // The client area's size in device pixels.
  X11PointerAndPlace(std::shared_ptr<X11Connection> connection, xcb_window_t window,
             std::int32_t clientWidth, std::int32_t clientHeight, Scale scale);
  ~X11PointerAndPlace();
  X11PointerAndPlace(const X11PointerAndPlace&) = delete;
  X11PointerAndPlace& operator=(const X11PointerAndPlace&) = delete;

  // Raises PlatformError(ErrorAccessDenied) when the pointer is on another
  // screen than the window.
  Point Read();
  // The client area grown by the frame; with no window manager the frame
  // is 0 on every side.
  Rect OuterRect();
  // Drops the answers no handler took.
  void Forget();

 private:
  void SendOuterQueries();
  void SendFlight();

  std::shared_ptr<X11Connection> connection_;
  xcb_window_t window_;
  std::int32_t clientWidth_;
  std::int32_t clientHeight_;
  Scale scale_;
  std::optional<xcb_query_pointer_cookie_t> second_;  // the waiting second reading
  std::optional<xcb_translate_coordinates_cookie_t> corner_;
  std::optional<xcb_get_property_cookie_t> extents_;
  std::optional<Rect> outer_;  // read in this handler already
};

}  // namespace platform
