#include "platform/x11/testing/x11_probe.h"

#include <poll.h>

#include <cstdlib>

#include "platform/core/error.h"
#include "platform/x11/x11_backend_state.h"

namespace platform {

struct X11BackendProbe {
  static X11Backend::State& StateOf(const X11Backend& backend) { return *backend.state_; }
};

namespace x11_test {

std::vector<std::uint8_t> CaptureClient(const X11Backend& backend) {
  const X11Window* window = X11BackendProbe::StateOf(backend).shared->mainWindow;
  if (window == nullptr) throw PlatformError(ErrorNotReady, "There is no main window");
  return window->Shown();
}

void Repaint(X11Backend& backend) {
  X11Window* window = X11BackendProbe::StateOf(backend).shared->mainWindow;
  if (window == nullptr) throw PlatformError(ErrorNotReady, "There is no main window");
  window->Repaint();
}

int WaitingTicks(const X11Backend& backend) {
  return X11BackendProbe::StateOf(backend).loop.WaitingTicks();
}

bool ConnectionWakes(const X11Backend& backend, std::chrono::milliseconds timeout) {
  auto& state = X11BackendProbe::StateOf(backend);
  X11Connection& connection = *state.connection;
  connection.Flush();
  // What xcb has read already is handled as the loop would, its events
  // left waiting.
  if (state.loop.HandleAlreadyRead()) return true;
  pollfd wait{connection.FileDescriptor(), POLLIN, 0};
  return poll(&wait, 1, static_cast<int>(timeout.count())) > 0;
}

void Sync(const X11Backend& backend) {
  X11Connection& connection = *X11BackendProbe::StateOf(backend).connection;
  xcb_connection_t* c = connection.Get();
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

bool SharesMemory(const X11Backend& backend) {
  return X11BackendProbe::StateOf(backend).connection->SharesMemory();
}

}  // namespace x11_test
}  // namespace platform
