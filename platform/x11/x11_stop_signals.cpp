#include "platform/x11/x11_stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

#include "platform/core/error.h"
#include "platform/x11/x11_deadline.h"

namespace platform {

namespace {

constexpr int Signals[] = {SIGTERM, SIGINT};

// The handler's state: it can reach nothing else.
std::atomic<int> pipeWriteEnd{-1};
volatile std::sig_atomic_t stopRaised = 0;
struct sigaction previous[2];

void MarkStop(int) {
  const int saved = errno;
  stopRaised = 1;
  const int fd = pipeWriteEnd.load();
  if (fd >= 0) {
    const char byte = 1;
    const ssize_t written = write(fd, &byte, 1);  // a full pipe already wakes the loop
    static_cast<void>(written);
  }
  // Should the program be waiting inside Xlib or xcb for a server that does
  // not answer, the loop never sees the stop: it ends anyway.
  ArmStopEscape();
  errno = saved;
}

const sigset_t& StopSet() {
  static const sigset_t set = [] {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : Signals) sigaddset(&signals, signal);
    return signals;
  }();
  return set;
}

}  // namespace

X11StopSignals::X11StopSignals() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw PlatformError(ErrorGenFailure, std::string("pipe2: ") + std::strerror(errno));
  }
  readEnd_ = ends[0];
  writeEnd_ = ends[1];
  stopRaised = 0;
  ForgetStopAsked();
  pipeWriteEnd = writeEnd_;
  struct sigaction action {};
  action.sa_handler = MarkStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 2; ++i) sigaction(Signals[i], &action, &previous[i]);
  // A mask inherited from the parent that blocks them would keep every
  // stop from us.
  sigprocmask(SIG_UNBLOCK, &StopSet(), nullptr);
}

X11StopSignals::~X11StopSignals() {
  // After a stop the process is ending: more stops of a burst stay
  // blocked rather than meet the default action and end it by a signal.
  if (StopAsked()) sigprocmask(SIG_BLOCK, &StopSet(), nullptr);
  for (int i = 0; i < 2; ++i) sigaction(Signals[i], &previous[i], nullptr);
  pipeWriteEnd = -1;
  close(readEnd_);
  close(writeEnd_);
}

bool X11StopSignals::Take() {
  char bytes[64];
  while (read(readEnd_, bytes, sizeof bytes) > 0) {
  }
  const bool raised = stopRaised != 0;
  stopRaised = 0;
  if (raised) CancelStopEscape();
  return raised;
}

bool X11StopSignals::Raised() const { return stopRaised != 0; }

}  // namespace platform
