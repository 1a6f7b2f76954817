#pragma once
// SIGTERM and SIGINT as a request to close, seen by the loop that waits for
// the compositor: both are blocked and read from a signalfd that the loop
// polls beside the connection, so a wait ends at once and no handler runs.
// The signals' earlier mask comes back when it goes. One instance at a
// time, made on the thread that runs the loop before any other thread
// starts. Internal to the Wayland backend.

#include <signal.h>

namespace platform {

class WaylandStopSignals {
 public:
  WaylandStopSignals();
  ~WaylandStopSignals();
  WaylandStopSignals(const WaylandStopSignals&) = delete;
  WaylandStopSignals& operator=(const WaylandStopSignals&) = delete;

  // The descriptor to poll for reading.
  int FileDescriptor() const { return fd_; }
  // Whether a stop was asked for since the last Take; reads what waits.
  bool Take();

 private:
  int fd_ = -1;
  sigset_t previousMask_{};
};

}  // namespace platform
