#include "platform/core/error.h"
#include "platform/core/native_backend.h"
#include "platform/linux/backend_choice.h"
#include "platform/wayland/wayland_backend.h"
#include "platform/x11/x11_backend.h"

namespace platform {

std::unique_ptr<Backend> MakeNativeBackend(BackendRequest request) {
  const DisplayEnvironment env = ReadDisplayEnvironment();
  for (const WindowSystem system : BackendsToTry(request, env)) {
    if (system == WindowSystem::X11) return std::make_unique<X11Backend>();
    if (std::unique_ptr<Backend> backend = OpenWaylandBackend()) return backend;
  }
  throw PlatformError(ErrorNotSupported, WhyNoBackend(request, env));
}

}  // namespace platform
