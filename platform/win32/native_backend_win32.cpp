#include "platform/core/native_backend.h"
#include "platform/win32/win32_backend.h"

namespace platform {

std::unique_ptr<Backend> MakeNativeBackend() { return std::make_unique<Win32Backend>(); }

}  // namespace platform
