#include "tests/x11/reliability/x11_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

namespace reliability {

namespace {

constexpr int XPortBase = 6000;
constexpr std::uint8_t QueryExtension = 98, QueryPointer = 38, PutImage = 72;
constexpr std::uint8_t Reply = 1, GenericEvent = 35;

std::uint16_t Card16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t Card32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16) |
         static_cast<std::uint32_t>(b[at + 3]) << 24;
}

int ConnectToServer(int display) {
  const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (server < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(XPortBase + display));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(server);
    return -1;
  }
  return server;
}

// One connection: the bytes each way not yet passed on, and what the
// client's requests, numbered as the server numbers them, asked for.
class Session {
 public:
  Session(ProxyRules rules, std::shared_ptr<ProxyLog> log)
      : rules_(std::move(rules)), log_(std::move(log)) {}

  // Takes what the client sent; returns what goes on to the server.
  std::vector<std::uint8_t> FromClient(const std::uint8_t* data, std::size_t size) {
    fromClient_.insert(fromClient_.end(), data, data + size);
    std::vector<std::uint8_t> out;
    while (true) {
      const std::size_t whole = WholeRequest();
      if (whole == 0 || fromClient_.size() < whole) return out;
      std::vector<std::uint8_t> request(fromClient_.begin(),
                                        fromClient_.begin() + static_cast<std::ptrdiff_t>(whole));
      fromClient_.erase(fromClient_.begin(), fromClient_.begin() + static_cast<std::ptrdiff_t>(whole));
      if (clientSetUp_) {
        Note(request);
      } else {
        clientSetUp_ = true;
      }
      out.insert(out.end(), request.begin(), request.end());
    }
  }

  // Takes what the server sent; returns what goes on to the client.
  std::vector<std::uint8_t> FromServer(const std::uint8_t* data, std::size_t size) {
    fromServer_.insert(fromServer_.end(), data, data + size);
    std::vector<std::uint8_t> out;
    while (true) {
      const std::size_t whole = WholeAnswer();
      if (whole == 0 || fromServer_.size() < whole) return out;
      std::vector<std::uint8_t> answer(fromServer_.begin(),
                                       fromServer_.begin() + static_cast<std::ptrdiff_t>(whole));
      fromServer_.erase(fromServer_.begin(), fromServer_.begin() + static_cast<std::ptrdiff_t>(whole));
      if (!serverSetUp_) {
        serverSetUp_ = true;
        if (rules_.MaximumRequestWords && answer[0] == 1 && answer.size() >= 28) {
          answer[26] = static_cast<std::uint8_t>(*rules_.MaximumRequestWords);
          answer[27] = static_cast<std::uint8_t>(*rules_.MaximumRequestWords >> 8);
        }
      } else if (answer[0] == Reply && !Change(answer)) {
        continue;  // dropped
      }
      out.insert(out.end(), answer.begin(), answer.end());
    }
  }

 private:
  // The size of the request (or the set-up) at the front, once its length
  // can be read; 0 before.
  std::size_t WholeRequest() const {
    const std::vector<std::uint8_t>& b = fromClient_;
    const auto padded = [](std::size_t n) { return (n + 3) / 4 * 4; };
    if (!clientSetUp_) return b.size() < 12 ? 0 : 12 + padded(Card16(b, 6)) + padded(Card16(b, 8));
    if (b.size() < 4) return 0;
    if (const std::uint16_t words = Card16(b, 2); words != 0) return std::size_t{4} * words;
    return b.size() < 8 ? 0 : std::size_t{4} * Card32(b, 4);  // BIG-REQUESTS
  }

  std::size_t WholeAnswer() const {
    const std::vector<std::uint8_t>& b = fromServer_;
    if (!serverSetUp_) return b.size() < 8 ? 0 : 8 + std::size_t{4} * Card16(b, 6);
    if (b.size() < 32) return 0;
    if (b[0] == Reply || (b[0] & 0x7F) == GenericEvent) return 32 + std::size_t{4} * Card32(b, 4);
    return 32;
  }

  void Note(const std::vector<std::uint8_t>& request) {
    const std::uint16_t sequence = ++sequence_;
    // A request of BIG-REQUESTS has four bytes more before its fields.
    const std::size_t shift = Card16(request, 2) == 0 ? 4 : 0;
    switch (request[0]) {
      case QueryPointer:
        log_->NoteQueryPointer();
        if (++queryPointers_ == rules_.DropQueryPointerAnswer) dropped_ = sequence;
        break;
      case QueryExtension: {
        const std::size_t length = Card16(request, 4 + shift);
        const std::string name(request.begin() + static_cast<std::ptrdiff_t>(8 + shift),
                               request.begin() + static_cast<std::ptrdiff_t>(8 + shift + length));
        const auto& hidden = rules_.HiddenExtensions;
        if (std::find(hidden.begin(), hidden.end(), name) != hidden.end()) hidden_[sequence] = true;
        break;
      }
      case PutImage:
        log_->Add(PutRecord{Card32(request, 4 + shift), Card16(request, 12 + shift),
                            Card16(request, 14 + shift),
                            static_cast<std::int16_t>(Card16(request, 16 + shift)),
                            static_cast<std::int16_t>(Card16(request, 18 + shift)),
                            request.size()});
        break;
      default:
        break;
    }
  }

  // Changes a reply as the rules say; false to drop it.
  bool Change(std::vector<std::uint8_t>& reply) {
    const std::uint16_t sequence = Card16(reply, 2);
    if (dropped_ && *dropped_ == sequence) {
      dropped_.reset();
      return false;
    }
    if (hidden_.erase(sequence) != 0) std::fill(reply.begin() + 8, reply.begin() + 12, 0);
    return true;
  }

  ProxyRules rules_;
  std::shared_ptr<ProxyLog> log_;
  std::vector<std::uint8_t> fromClient_, fromServer_;
  bool clientSetUp_ = false, serverSetUp_ = false;
  std::uint16_t sequence_ = 0;
  int queryPointers_ = 0;
  std::optional<std::uint16_t> dropped_;
  std::map<std::uint16_t, bool> hidden_;
};

}  // namespace

void ProxyLog::Add(const PutRecord& put) {
  const std::lock_guard lock(mutex_);
  puts_.push_back(put);
}

std::vector<PutRecord> ProxyLog::Puts() const {
  const std::lock_guard lock(mutex_);
  return puts_;
}

FakeDisplay::Serve ProxyTo(int display, ProxyRules rules, std::shared_ptr<ProxyLog> log) {
  return [display, rules = std::move(rules), log = std::move(log)](int client, int ending) {
    const int server = ConnectToServer(display);
    if (server < 0) return;
    Session session(rules, log);
    std::array<std::uint8_t, 65536> buffer{};
    std::array<pollfd, 3> waits{pollfd{client, POLLIN, 0}, pollfd{server, POLLIN, 0},
                                pollfd{ending, POLLIN, 0}};
    bool open = true;
    while (open) {
      if (poll(waits.data(), waits.size(), -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (waits[2].revents != 0) break;
      for (int side = 0; side < 2 && open; ++side) {
        if (waits[side].revents == 0) continue;
        const ssize_t got = read(waits[side].fd, buffer.data(), buffer.size());
        if (got <= 0) {
          open = got < 0 && errno == EINTR;
          continue;
        }
        const std::size_t size = static_cast<std::size_t>(got);
        const std::vector<std::uint8_t> out = side == 0 ? session.FromClient(buffer.data(), size)
                                                        : session.FromServer(buffer.data(), size);
        open = WriteAll(side == 0 ? server : client, out.data(), out.size());
      }
    }
    close(server);
  };
}

}  // namespace reliability
