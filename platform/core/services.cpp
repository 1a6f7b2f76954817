#include "platform/core/services.h"

#include "platform/core/application.h"
#include "platform/core/host_clock.h"

namespace platform {

Point GetCursorPos() { return Application().GetBackend().CursorPos(); }

SystemTime GetSystemTime() {
  ApplicationObject& application = Application();
  return application.Initialized() ? application.GetBackend().Now() : HostUtcTimeOfDay();
}

Colour GetSysColor(int index) {
  ApplicationObject& application = Application();
  const Colour colour =
      application.Initialized() ? application.GetBackend().SysColor(index) : DefaultSysColor(index);
  return colour & 0x00FFFFFF;
}

Colour ResolveColour(Colour colour) {
  const Colour rgb = IsSystemColour(colour) ? GetSysColor(colour & 0xFF) : colour;
  return rgb & 0x00FFFFFF;
}

std::unique_ptr<PixelStorage> LendPixels(std::int32_t width, std::int32_t height) {
  ApplicationObject& application = Application();
  return application.Initialized() ? application.GetBackend().LendPixels(width, height) : nullptr;
}

void BitBlt(NativeWindow& dest, std::int32_t x, std::int32_t y, std::int32_t width,
            std::int32_t height, const BitmapHandle& source, std::int32_t sourceX,
            std::int32_t sourceY, RasterOp op) {
  if (width <= 0 || height <= 0) return;
  switch (op) {
    case RasterOp::SRCCOPY:
      dest.CopyToClient(x, y, width, height, source, sourceX, sourceY);
      return;
  }
}

}  // namespace platform
