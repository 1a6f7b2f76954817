#include "platform/sdl/x11_lost_display.h"

#include <X11/Xlib.h>
#include <unistd.h>

namespace platform {

namespace {

[[noreturn]] int EndOnLostDisplay(Display*) {
  // Only calls that are safe whatever state the process is in.
  static constexpr char message[] = "kibra: the connection to the X display was lost\n";
  const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
  static_cast<void>(written);  // nothing more can be done if even this fails
  _exit(1);
}

}  // namespace

LostDisplayGuard::LostDisplayGuard()
    : previous_(reinterpret_cast<Handler>(XSetIOErrorHandler(EndOnLostDisplay))) {}

LostDisplayGuard::~LostDisplayGuard() {
  XSetIOErrorHandler(reinterpret_cast<XIOErrorHandler>(previous_));
}

}  // namespace platform
