#pragma once
// The window's title written straight into its two title properties:
// _NET_WM_NAME, which current window managers read, and the legacy WM_NAME,
// which older ones and task bars read. Both hold the same UTF-8 text with
// the type UTF8_STRING, so that both decode to the same characters; SDL
// would store WM_NAME as Latin-1 bytes and convert the text through the
// locale on every call. Both properties go out together with the next
// request that is flushed: no round trip of their own. Internal to the SDL
// backend.

#include <string_view>

struct _XDisplay;

namespace platform {

class X11Titles {
 public:
  // Looks up the atoms once: one round trip.
  X11Titles(_XDisplay* display, unsigned long window);

  void Set(std::string_view utf8);

 private:
  _XDisplay* display_;
  unsigned long window_;
  unsigned long netWmName_;
  unsigned long utf8String_;
};

}  // namespace platform
