#include "platform/core/native_backend.h"
#include "platform/x11/x11_backend.h"

namespace platform {

std::unique_ptr<Backend> MakeNativeBackend(ScaleRequest requested) {
  return std::make_unique<X11Backend>(requested);
}

}  // namespace platform
