#include "platform/core/application.h"
#include "platform/core/error.h"
#include "platform/core/native_backend.h"
#include "platform/win32/win32_backend.h"

namespace platform {

// While Windows runs a loop of its own (the window moved, its menu open),
// the application object's loop waits; the events go to its handlers from
// inside that loop.
std::unique_ptr<Backend> MakeNativeBackend(BackendRequest request) {
  if (request) {
    throw PlatformError(ErrorNotSupported,
                        "this build of kibra shows its window through Windows alone");
  }
  auto backend = std::make_unique<Win32Backend>();
  backend->SetHandlerInOwnLoops([] { Application().ProcessMessages(); });
  return backend;
}

}  // namespace platform
