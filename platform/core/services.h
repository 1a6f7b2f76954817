#pragma once
// Plain platform calls, each through the application's backend.

#include <cstdint>
#include <memory>

#include "platform/core/backend.h"
#include "platform/core/clock.h"
#include "platform/core/colour.h"
#include "platform/core/geometry.h"
#include "platform/core/pixel_storage.h"
#include "platform/core/pixels.h"

namespace platform {

// The pointer position in screen pixels. Raises PlatformError when the
// platform cannot report it.
Point GetCursorPos();

// The current UTC time of day: the backend's clock, or the host's when the
// application has no backend.
SystemTime GetSystemTime();

// The current RGB value of system colour `index` (0 to 255), as a colour
// value with bits 24-31 clear; from the backend in use, or from
// DefaultSysColor when the application has none.
Colour GetSysColor(int index);

// The RGB value a colour value stands for: a system colour (bit 31 set) is
// resolved through GetSysColor by its low 8 bits; any other value is used as
// it is, bits 24-31 cleared. The result always has bits 24-31 clear.
Colour ResolveColour(Colour colour);

// Storage for the pixels of a 32-bit width x height bitmap, lent by the
// application's backend (Backend::LendPixels); nullptr where it lends none
// or the application has no backend.
std::unique_ptr<PixelStorage> LendPixels(std::int32_t width, std::int32_t height);

enum class RasterOp { SRCCOPY };

// Copies width x height pixels of source, from (sourceX, sourceY), to the
// window's client area at (x, y); a plain opaque copy that ignores the fourth
// byte of 32-bit pixels, clipped to the client area.
void BitBlt(NativeWindow& dest, std::int32_t x, std::int32_t y, std::int32_t width,
            std::int32_t height, const BitmapHandle& source, std::int32_t sourceX,
            std::int32_t sourceY, RasterOp op);

}  // namespace platform
