#pragma once
// The pointer's position on the screen, read from the X server that shows
// the window, on SDL's own display connection. SDL's global mouse state
// goes stale when the pointer is moved without raw input events (test
// tools, some remote desktops); the X server's answer never does.
//
// The program reads the pointer twice in a row (the column from the first
// reading, the row from the second), so both queries are sent together and
// answered in one round trip: the first Read asks for two readings and
// returns the first, the next Read returns the second. A second reading not
// taken before the message loop moves on is dropped, so it is never older
// than the handler that asked for it. Internal to the SDL backend; kept
// apart because the X11 headers define macros (None, Bool, Status) that
// clash with ordinary names.

#include <cstdint>
#include <optional>

#include "platform/core/geometry.h"

struct _XDisplay;

namespace platform {

class X11Pointer {
 public:
  X11Pointer(_XDisplay* display, unsigned long window);
  ~X11Pointer();
  X11Pointer(const X11Pointer&) = delete;
  X11Pointer& operator=(const X11Pointer&) = delete;

  // Raises PlatformError(ErrorAccessDenied) when the pointer is on another
  // screen than the window.
  Point Read();
  // Drops a second reading that was not taken.
  void Forget();
  // The sequence number of the latest query the server has answered: it
  // has carried out every request sent before that one. 0 before the first.
  unsigned int LastAnswered() const { return lastAnswered_; }

 private:
  _XDisplay* display_;
  std::uint32_t window_;
  std::optional<unsigned int> second_;  // the sequence number of the waiting reading
  unsigned int lastAnswered_ = 0;
};

}  // namespace platform
