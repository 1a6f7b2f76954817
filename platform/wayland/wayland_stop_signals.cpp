#include "platform/wayland/wayland_stop_signals.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/core/error.h"

namespace platform {

WaylandStopSignals::WaylandStopSignals() {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stops, &previousMask_);
  fd_ = signalfd(-1, &stops, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd_ < 0) {
    const int error = errno;
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
    throw PlatformError(ErrorGenFailure, std::string("signalfd: ") + std::strerror(error));
  }
}

WaylandStopSignals::~WaylandStopSignals() {
  close(fd_);
  pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

bool WaylandStopSignals::Take() {
  bool raised = false;
  signalfd_siginfo info;
  while (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) raised = true;
  return raised;
}

}  // namespace platform
