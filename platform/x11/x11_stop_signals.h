#pragma once
// SIGTERM and SIGINT as a request to close, seen by the loop that waits for
// the X connection: the handler marks the request and writes a byte to a
// pipe that the loop polls beside the connection, so a wait ends at once,
// and the mark is read without a system call before any tick is handed
// out. A stop the loop does not take within half a second (a wait inside
// Xlib or xcb for a server that does not answer) ends the process with
// status 0 (platform/x11/x11_deadline.h). The stop signals are unblocked
// while it lives, and kept blocked after it once a stop came, so that more
// of a burst do not end the process by a signal. The handler's state is
// static, since a signal handler can reach nothing else (as are the
// deadline's and Xlib's handlers', platform/x11/x11_deadline.h and
// platform/x11/x11_failure.h).
// One instance at a time; the handlers that were there before come back
// when it goes. Internal to the X11 backend.

#include "platform/x11/x11_deadline.h"

namespace platform {

class X11StopSignals {
 public:
  X11StopSignals();
  ~X11StopSignals();
  X11StopSignals(const X11StopSignals&) = delete;
  X11StopSignals& operator=(const X11StopSignals&) = delete;

  // The end of the pipe to poll for reading.
  int FileDescriptor() const { return readEnd_; }
  // Whether a stop was asked for since the last Take; empties the pipe.
  bool Take();
  // Whether a stop was asked for, leaving the request in place.
  bool Raised() const;

 private:
  X11EscapeHandler escapes_;
  int readEnd_ = -1;
  int writeEnd_ = -1;
};

}  // namespace platform
