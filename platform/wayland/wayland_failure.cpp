#include "platform/wayland/wayland_failure.h"

#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstring>

namespace platform {

std::string DescribeWaylandFailure(wl_display* display) {
  const int error = wl_display_get_error(display);
  if (error != EPROTO) return std::string(LostCompositor);
  const wl_interface* interface = nullptr;
  std::uint32_t id = 0;
  const std::uint32_t code = wl_display_get_protocol_error(display, &interface, &id);
  return "the Wayland compositor raised error " + std::to_string(code) + " on " +
         (interface != nullptr ? interface->name : "an object") + "#" + std::to_string(id);
}

void EndOnWaylandFailure(std::string_view what) {
  std::string line = "kibra: ";
  line.append(what);
  line += '\n';
  std::size_t written = 0;
  while (written < line.size()) {
    const ssize_t n = write(STDERR_FILENO, line.data() + written, line.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  _exit(1);
}

}  // namespace platform
