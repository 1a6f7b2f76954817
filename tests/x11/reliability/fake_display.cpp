#include "tests/x11/reliability/fake_display.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace reliability {

namespace {

// X display N listens on TCP port 6000 + N.
constexpr int FirstDisplay = 100;
constexpr int LastDisplay = 199;
constexpr int XPortBase = 6000;

// Waits for `socket` to be readable; false when `ending` became readable
// first.
bool AwaitReadable(int socket, int ending) {
  std::array<pollfd, 2> waits{pollfd{socket, POLLIN, 0}, pollfd{ending, POLLIN, 0}};
  while (poll(waits.data(), waits.size(), -1) < 0) {
    if (errno != EINTR) return false;
  }
  return waits[1].revents == 0;
}

}  // namespace

std::unique_ptr<FakeDisplay> FakeDisplay::Start(Serve serve, std::string& why) {
  for (int number = FirstDisplay; number <= LastDisplay; ++number) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) {
      why = std::string("socket failed: ") + std::strerror(errno);
      return nullptr;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(XPortBase + number));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        listen(listener, 8) == 0) {
      return std::unique_ptr<FakeDisplay>(
          new FakeDisplay(listener, "127.0.0.1:" + std::to_string(number), std::move(serve)));
    }
    close(listener);
  }
  why = "every port of the displays 127.0.0.1:" + std::to_string(FirstDisplay) + " to :" +
        std::to_string(LastDisplay) + " is taken";
  return nullptr;
}

FakeDisplay::FakeDisplay(int listener, std::string name, Serve serve)
    : listener_(listener), name_(std::move(name)), serve_(std::move(serve)) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) == 0) {
    endingRead_ = ends[0];
    endingWrite_ = ends[1];
  }
  thread_ = std::thread([this] { Listen(); });
}

FakeDisplay::~FakeDisplay() {
  const char byte = 1;
  if (write(endingWrite_, &byte, 1) != 1) {
    // The pipe cannot be full: nothing else writes to it.
  }
  thread_.join();
  close(listener_);
  close(endingRead_);
  close(endingWrite_);
}

void FakeDisplay::Listen() {
  while (AwaitReadable(listener_, endingRead_)) {
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    serve_(client, endingRead_);
    close(client);
  }
}

bool ReadAll(int socket, void* data, std::size_t size, int ending) {
  auto* bytes = static_cast<std::uint8_t*>(data);
  while (size > 0) {
    if (!AwaitReadable(socket, ending)) return false;
    const ssize_t got = read(socket, bytes, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool WriteAll(int socket, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t sent = send(socket, bytes, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

bool ReadClientSetup(int client, int ending) {
  std::array<std::uint8_t, 12> head{};
  if (!ReadAll(client, head.data(), head.size(), ending)) return false;
  const bool msbFirst = head[0] == 'B';
  const auto card16 = [&](std::size_t at) {
    return msbFirst ? std::size_t(head[at]) << 8 | head[at + 1]
                    : std::size_t(head[at + 1]) << 8 | head[at];
  };
  const auto padded = [](std::size_t n) { return (n + 3) / 4 * 4; };
  std::vector<std::uint8_t> authorisation(padded(card16(6)) + padded(card16(8)));
  return ReadAll(client, authorisation.data(), authorisation.size(), ending);
}

void WaitForEnd(int client, int ending) {
  std::array<std::uint8_t, 4096> ignored{};
  while (AwaitReadable(client, ending)) {
    const ssize_t got = read(client, ignored.data(), ignored.size());
    if (got == 0 || (got < 0 && errno != EINTR)) return;
  }
}

}  // namespace reliability
