#include "platform/core/application.h"
#include "platform/core/native_backend.h"
#include "platform/web/web_backend.h"

namespace platform {

// The page's callbacks hand every event to the application object's loop.
// The page has no command line to ask for a scale: the canvas takes the
// one the device pixel ratio gives (platform/web/page_geometry.h).
std::unique_ptr<Backend> MakeNativeBackend(ScaleRequest /*requested*/) {
  auto backend = std::make_unique<WebBackend>();
  backend->SetEventsReady([] { Application().ProcessMessages(); });
  return backend;
}

}  // namespace platform
