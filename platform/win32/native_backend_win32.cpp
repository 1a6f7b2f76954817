#include "platform/core/application.h"
#include "platform/core/error.h"
#include "platform/core/native_backend.h"
#include "platform/win32/win32_backend.h"

namespace platform {

// While Windows runs a loop of its own (the window moved, its menu open),
// the application object's loop waits; the events go to its handlers from
// inside that loop.
std::unique_ptr<Backend> MakeNativeBackend(ScaleRequest requested, BackendRequest backend) {
  if (backend) {
    throw PlatformError(ErrorNotSupported,
                        "this build of kibra shows its window through Windows alone");
  }
  auto win32 = std::make_unique<Win32Backend>(requested);
  win32->SetHandlerInOwnLoops([] { Application().ProcessMessages(); });
  return win32;
}

}  // namespace platform
