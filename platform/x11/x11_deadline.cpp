#include "platform/x11/x11_deadline.h"

#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <utility>

#include "platform/x11/x11_failure.h"

namespace platform {

namespace {

constexpr std::chrono::milliseconds StopGrace{500};

// What the SIGALRM handler ends the process with: it can reach nothing else.
const char* volatile escapeLine = nullptr;
volatile std::size_t escapeLineLength = 0;
volatile std::sig_atomic_t escapeStatus = 0;
volatile std::sig_atomic_t stopAsked = 0;

void Arm(std::chrono::milliseconds after) {
  itimerval timer{};
  timer.it_value.tv_sec = static_cast<time_t>(after.count() / 1000);
  timer.it_value.tv_usec = static_cast<suseconds_t>(after.count() % 1000 * 1000);
  setitimer(ITIMER_REAL, &timer, nullptr);
}

void Disarm() {
  const itimerval none{};
  setitimer(ITIMER_REAL, &none, nullptr);
}

void Escape(int) {
  if (escapeLine != nullptr) {
    const ssize_t written = write(FailureStream(), escapeLine, escapeLineLength);
    static_cast<void>(written);  // nothing more can be done if even this fails
  }
  _exit(escapeStatus);
}

void ArmForStop() {
  escapeLine = nullptr;
  escapeStatus = 0;
  Arm(StopGrace);
}

}  // namespace

X11Deadline::X11Deadline(std::chrono::milliseconds limit, std::string line)
    : line_(std::move(line)) {
  if (stopAsked != 0) return;  // the stop's own escape is armed
  escapeLineLength = line_.size();
  escapeLine = line_.c_str();
  escapeStatus = 1;
  Arm(limit);
}

X11Deadline::~X11Deadline() {
  if (stopAsked != 0) return;
  Disarm();
  escapeLine = nullptr;
}

void ArmStopEscape() {
  const int saved = errno;
  stopAsked = 1;
  ArmForStop();
  errno = saved;
}

void CancelStopEscape() {
  if (stopAsked != 0) Disarm();
}

bool StopAsked() { return stopAsked != 0; }

void ForgetStopAsked() { stopAsked = 0; }

void ArmEscapeIfStopAsked() {
  if (stopAsked != 0) ArmForStop();
}

X11EscapeHandler::X11EscapeHandler() {
  struct sigaction action {};
  action.sa_handler = Escape;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  sigset_t alarm;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  sigprocmask(SIG_UNBLOCK, &alarm, nullptr);
}

X11EscapeHandler::~X11EscapeHandler() {
  Disarm();
  signal(SIGALRM, SIG_DFL);
}

}  // namespace platform
