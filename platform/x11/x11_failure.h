#pragma once
// How the backend ends the program when the X connection fails under it: an
// error the server sent for one of our requests, or the connection lost.
// The line goes to standard error and the process ends at once with status
// 1, running no destructor: Xlib and xcb may be in the middle of an exchange
// with the server, and a destructor that talked to it again could wait for
// ever. Xlib's own errors (in the error box's text, drawn through Xlib on
// the same connection) end it the same way (the handlers the connection
// installs, platform/x11/x11_connection.cpp), except where they are
// survived. Internal to the X11 backend.

#include <cstdint>
#include <string>
#include <string_view>

struct _XDisplay;

namespace platform {

// What the server said: the request it refused, the error and the value.
struct X11ErrorReport {
  std::uint8_t ErrorCode = 0;
  std::uint8_t MajorCode = 0;
  std::uint16_t MinorCode = 0;
  std::uint32_t ResourceValue = 0;
};

// "the X server refused a PutImage request (BadGC, value 0x200005)": the
// request named where it is one of the core requests, else by its codes.
std::string DescribeX11Error(const X11ErrorReport& error);

// Writes "kibra: <what>" and a line feed to standard error and ends the
// process with status 1. Safe to call from inside Xlib's handlers.
[[noreturn]] void EndOnX11Failure(std::string_view what);

// Where the backend's last lines go: standard error, or the descriptor
// that keeps it while standard error is borrowed (what Xlib writes while it
// opens the display is kept, to become part of one line). Safe to read in a
// signal handler.
int FailureStream();
void SetFailureStream(int descriptor);

inline constexpr std::string_view LostConnection = "the connection to the X display was lost";

// Xlib's errors are survived while it lives (the error box's windows may
// be destroyed under it by another client); the handler that ends the
// program comes back when it goes, once Xlib has heard of every request
// before.
class XlibErrorsSurvived {
 public:
  explicit XlibErrorsSurvived(_XDisplay* display);
  ~XlibErrorsSurvived();
  XlibErrorsSurvived(const XlibErrorsSurvived&) = delete;
  XlibErrorsSurvived& operator=(const XlibErrorsSurvived&) = delete;

 private:
  _XDisplay* display_;
  void (*previous_)();  // Xlib's handler type, whose argument type has no name to declare
};

}  // namespace platform
