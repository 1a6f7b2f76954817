#pragma once
// The backend that shows real windows on the system the program was built
// for: SDL2 on Linux (platform/sdl/sdl_backend.h), USER and GDI on Windows
// (platform/win32/win32_backend.h). The choice is made when the program is built.
//
// Raises PlatformError whose Text() says what is wrong and what to do when
// there is no usable display.

#include <memory>

#include "platform/core/backend.h"

namespace platform {

std::unique_ptr<Backend> MakeNativeBackend();

}  // namespace platform
