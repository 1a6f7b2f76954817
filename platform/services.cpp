#include "platform/services.h"

#include "platform/application.h"

namespace platform {

Point GetCursorPos() { return Application().GetBackend().CursorPos(); }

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
