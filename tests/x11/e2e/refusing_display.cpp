#include "tests/x11/e2e/refusing_display.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace support {

namespace {

// X display N listens on TCP port 6000 + N.
constexpr int FirstDisplay = 100;
constexpr int LastDisplay = 199;
constexpr int XPortBase = 6000;

}  // namespace

std::optional<RefusingDisplay> RefusingDisplay::Make(std::string& why) {
  for (int number = FirstDisplay; number <= LastDisplay; ++number) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
      why = std::string("socket failed: ") + std::strerror(errno);
      return std::nullopt;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(XPortBase + number));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      return RefusingDisplay(socket, "127.0.0.1:" + std::to_string(number));
    }
    close(socket);
  }
  why = "every port of the displays 127.0.0.1:" + std::to_string(FirstDisplay) + " to :" +
        std::to_string(LastDisplay) + " is taken";
  return std::nullopt;
}

RefusingDisplay::RefusingDisplay(RefusingDisplay&& other) noexcept
    : socket_(std::exchange(other.socket_, -1)), name_(std::move(other.name_)) {}

RefusingDisplay::~RefusingDisplay() {
  if (socket_ >= 0) close(socket_);
}

}  // namespace support
