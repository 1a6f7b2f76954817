#include "platform/core/native_backend.h"
#include "platform/sdl/sdl_backend.h"

namespace platform {

std::unique_ptr<Backend> MakeNativeBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace platform
