#include "platform/x11/x11_stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

#include "platform/core/error.h"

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
  errno = saved;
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
  pipeWriteEnd = writeEnd_;
  struct sigaction action {};
  action.sa_handler = MarkStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 2; ++i) sigaction(Signals[i], &action, &previous[i]);
}

X11StopSignals::~X11StopSignals() {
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
  return raised;
}

bool X11StopSignals::Raised() const { return stopRaised != 0; }

}  // namespace platform
