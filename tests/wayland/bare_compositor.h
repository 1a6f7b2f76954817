#pragma once
// A compositor that offers only what the test asks for (wl_compositor of a
// version, wl_shm), on one end of a socket pair whose other end a program
// takes as WAYLAND_SOCKET; it answers from a thread of its own until it is
// destroyed. For the program's errors on a compositor that lacks a global
// or raises a protocol error.

#include <atomic>
#include <cstdint>
#include <thread>

struct wl_display;

namespace e2e {

class BareCompositor {
 public:
  // A compositor that `refuses` raises an error on wl_compositor as soon
  // as the program binds it.
  explicit BareCompositor(std::uint32_t compositorVersion, bool refuses = false);
  ~BareCompositor();
  BareCompositor(const BareCompositor&) = delete;
  BareCompositor& operator=(const BareCompositor&) = delete;

  // The client's end of the socket, to be handed to the program.
  int ClientEnd() const { return clientEnd_; }

 private:
  wl_display* display_ = nullptr;
  int clientEnd_ = -1;
  bool refuses_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace e2e
