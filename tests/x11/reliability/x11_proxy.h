#pragma once
// A proxy of the X protocol between the program and a real server, for
// the reliability tests: it passes every byte on, except what its rules
// change (a smaller request limit in the set-up, extensions said to be
// absent, one answer dropped), and notes each picture put through the
// connection. Served on a FakeDisplay; reaches the server over TCP.
// Clients of the machine's own byte order only.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/x11/reliability/fake_display.h"

namespace reliability {

struct ProxyRules {
  // The longest request the server is said to take, in 4-byte words.
  std::optional<std::uint16_t> MaximumRequestWords;
  // Extensions that QueryExtension answers as absent.
  std::vector<std::string> HiddenExtensions;
  // The answer to the n-th QueryPointer (from 1) never reaches the client.
  int DropQueryPointerAnswer = 0;
};

// A PutImage request as the proxy passed it on.
struct PutRecord {
  std::uint32_t Drawable = 0;
  int Width = 0, Height = 0, X = 0, Y = 0;
  std::size_t Bytes = 0;  // the whole request's
};

class ProxyLog {
 public:
  void Add(const PutRecord& put);
  std::vector<PutRecord> Puts() const;
  void NoteQueryPointer() {
    const std::lock_guard lock(mutex_);
    ++queryPointers_;
  }
  int QueryPointers() const {
    const std::lock_guard lock(mutex_);
    return queryPointers_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<PutRecord> puts_;
  int queryPointers_ = 0;
};

// Serves each connection by passing it on to the X server on TCP port
// 6000 + `display` of the loopback address.
FakeDisplay::Serve ProxyTo(int display, ProxyRules rules, std::shared_ptr<ProxyLog> log);

}  // namespace reliability
