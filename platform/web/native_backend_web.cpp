#include "platform/core/application.h"
#include "platform/core/error.h"
#include "platform/core/native_backend.h"
#include "platform/web/web_backend.h"

namespace platform {

// The page's callbacks hand every event to the application object's loop.
// The page has no command line to ask for a scale: the canvas takes the
// one the device pixel ratio gives (platform/web/page_geometry.h).
std::unique_ptr<Backend> MakeNativeBackend(ScaleRequest /*requested*/, BackendRequest backend) {
  if (backend) {
    throw PlatformError(ErrorNotSupported,
                        "this build of kibra shows its window through the web page alone");
  }
  auto web = std::make_unique<WebBackend>();
  web->SetEventsReady([] { Application().ProcessMessages(); });
  return web;
}

}  // namespace platform
