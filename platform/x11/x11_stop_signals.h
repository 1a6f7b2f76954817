#pragma once
// SIGTERM and SIGINT as a request to close, seen by the loop that waits for
// the X connection: the handler marks the request and writes a byte to a
// pipe that the loop polls beside the connection, so a wait ends at once,
// and the mark is read without a system call before any tick is handed
// out. The handler's state is the one static of the backend, since a
// signal handler can reach nothing else. One instance at a time; the
// handlers that were there before come back when it goes. Internal to the
// X11 backend.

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
  int readEnd_ = -1;
  int writeEnd_ = -1;
};

}  // namespace platform
