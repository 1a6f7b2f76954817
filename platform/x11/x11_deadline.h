#pragma once
// Waits inside Xlib and xcb (for the connection's set-up, for a reply, for
// a full socket to drain) retry through signals and end only when the
// server answers. What must end them anyway does so by ending the process
// from a SIGALRM handler: a connection that is not set up in time, with a
// line saying so and status 1; and a stop signal that the loop has not
// taken within half a second, with status 0, as a close. Internal to the
// X11 backend.

#include <chrono>
#include <string>

namespace platform {

// While it lives, the process ends with `line` on standard error and
// status 1 once `limit` has passed, unless a stop signal came first.
class X11Deadline {
 public:
  X11Deadline(std::chrono::milliseconds limit, std::string line);
  ~X11Deadline();
  X11Deadline(const X11Deadline&) = delete;
  X11Deadline& operator=(const X11Deadline&) = delete;

 private:
  std::string line_;
};

// Safe in a signal handler: notes that a stop was asked for and ends the
// process with status 0 in half a second, unless CancelStopEscape comes
// first (the loop has taken the stop).
void ArmStopEscape();
void CancelStopEscape();
// Whether a stop was asked for since the stop signals were last set up.
bool StopAsked();
void ForgetStopAsked();
// Once a stop was asked for, what follows until CancelStopEscape (the
// connection's close, which waits for the server) gets half a second
// before the process ends with status 0.
void ArmEscapeIfStopAsked();

// Installs and restores the SIGALRM handler that the deadlines and the
// escapes need; the stop signals hold one for as long as they live.
class X11EscapeHandler {
 public:
  X11EscapeHandler();
  ~X11EscapeHandler();
  X11EscapeHandler(const X11EscapeHandler&) = delete;
  X11EscapeHandler& operator=(const X11EscapeHandler&) = delete;
};

}  // namespace platform
