#pragma once
// Plain platform calls, each through the application's backend.

#include <cstdint>

#include "platform/bitmap.h"
#include "platform/backend.h"
#include "platform/geometry.h"

namespace platform {

// The pointer position in screen pixels. Raises PlatformError when the
// platform cannot report it.
Point GetCursorPos();

enum class RasterOp { SRCCOPY };

// Copies width x height pixels of source, from (sourceX, sourceY), to the
// window's client area at (x, y); a plain opaque copy that ignores the fourth
// byte of 32-bit pixels, clipped to the client area.
void BitBlt(NativeWindow& dest, std::int32_t x, std::int32_t y, std::int32_t width,
            std::int32_t height, const BitmapHandle& source, std::int32_t sourceX,
            std::int32_t sourceY, RasterOp op);

}  // namespace platform
