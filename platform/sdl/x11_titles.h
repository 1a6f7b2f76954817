#pragma once
// The window's title written straight into its two title properties:
// _NET_WM_NAME, which current window managers read, and the legacy WM_NAME,
// which older ones and task bars read. Both hold the same UTF-8 text with
// the type UTF8_STRING, so that both decode to the same characters; SDL
// would store WM_NAME as Latin-1 bytes and convert the text through the
// locale on every call. Both properties go out together with the next
// request that is flushed: no round trip of their own.
//
// SDL follows the window manager through property changes on its window
// (the frame's extents, the window's state), so the server would tell the
// connection of each of our own title writes too and wake the loop once
// more a tick for nothing. The writes are therefore made with property
// changes deselected for this connection, and the server is held for
// those few requests so that no other client's change falls in between
// and goes unreported. Internal to the SDL backend.

#include <cstdint>
#include <string_view>

struct _XDisplay;

namespace platform {

class X11Titles {
 public:
  // Looks up the atoms and the events the connection selects on the
  // window: two round trips. The selection is SDL's, made when it made the
  // window and left as it is after.
  X11Titles(_XDisplay* display, unsigned long window);

  void Set(std::string_view utf8);

 private:
  _XDisplay* display_;
  std::uint32_t window_;
  std::uint32_t netWmName_;
  std::uint32_t utf8String_;
  std::uint32_t eventMask_;  // what the connection selects on the window
};

}  // namespace platform
