#include "platform/core/application.h"
#include "platform/core/native_backend.h"
#include "platform/web/web_backend.h"

namespace platform {

// The page's callbacks hand every event to the application object's loop.
std::unique_ptr<Backend> MakeNativeBackend() {
  auto backend = std::make_unique<WebBackend>();
  backend->SetEventsReady([] { Application().ProcessMessages(); });
  return backend;
}

}  // namespace platform
