#include "platform/core/error.h"
#include "platform/core/native_backend.h"
#include "platform/linux/backend_choice.h"
#include "platform/wayland/wayland_backend.h"
#include "platform/x11/x11_backend.h"

namespace platform {

std::unique_ptr<Backend> MakeNativeBackend(ScaleRequest requested, BackendRequest backend) {
  const DisplayEnvironment env = ReadDisplayEnvironment();
  for (const WindowSystem system : BackendsToTry(backend, env)) {
    if (system == WindowSystem::X11) return std::make_unique<X11Backend>(requested);
    if (std::unique_ptr<Backend> wayland = OpenWaylandBackend(requested)) return wayland;
  }
  throw PlatformError(ErrorNotSupported, WhyNoBackend(backend, env));
}

}  // namespace platform
