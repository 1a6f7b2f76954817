#include "platform/core/application.h"
#include "platform/core/native_backend.h"
#include "platform/win32/win32_backend.h"

namespace platform {

// While Windows runs a loop of its own (the window moved, its menu open),
// the application object's loop waits; the events go to its handlers from
// inside that loop.
std::unique_ptr<Backend> MakeNativeBackend(ScaleRequest requested) {
  auto backend = std::make_unique<Win32Backend>(requested);
  backend->SetHandlerInOwnLoops([] { Application().ProcessMessages(); });
  return backend;
}

}  // namespace platform
