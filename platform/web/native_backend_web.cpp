#include "platform/core/application.h"
#include "platform/core/error.h"
#include "platform/core/native_backend.h"
#include "platform/web/web_backend.h"

namespace platform {

// The page's callbacks hand every event to the application object's loop.
std::unique_ptr<Backend> MakeNativeBackend(BackendRequest request) {
  if (request) {
    throw PlatformError(ErrorNotSupported,
                        "this build of kibra shows its window through the web page alone");
  }
  auto backend = std::make_unique<WebBackend>();
  backend->SetEventsReady([] { Application().ProcessMessages(); });
  return backend;
}

}  // namespace platform
