#pragma once
// The backend that shows real windows on the system the program was built
// for. Each native backend's room defines this function; the build links
// the one it picks (platform_native), so the choice of system is made when
// the program is built. On Linux the program carries two backends and
// chooses between them when it starts, as `backend` says or, without
// one, from the environment (platform/linux/backend_choice.h); a build
// with one backend refuses a request.
//
// Raises PlatformError whose Text() says what is wrong and what to do when
// there is no usable display.

#include <memory>

#include "platform/core/backend.h"
#include "platform/core/backend_request.h"

namespace platform {

// Its windows take `requested` where the user asked for a scale, else the
// scale their system asks for (ChooseScale in platform/core/scale.h).
std::unique_ptr<Backend> MakeNativeBackend(ScaleRequest requested, BackendRequest backend);

}  // namespace platform
