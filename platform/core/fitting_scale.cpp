#include "platform/core/fitting_scale.h"

#include <cstdint>

namespace platform {

bool FitsAtScale(const WindowToFit& window, Scale scale, const ScreenRect& area) {
  // In 64 bits: a corner and a size times 8 may pass the 32-bit range.
  const std::int64_t width = std::int64_t{window.Client.Width} * scale.Factor +
                             window.Frame.Left + window.Frame.Right;
  const std::int64_t height = std::int64_t{window.Client.Height} * scale.Factor +
                              window.Frame.Top + window.Frame.Bottom;
  if (!window.Corner) {
    return width <= std::int64_t{area.Right} - area.Left &&
           height <= std::int64_t{area.Bottom} - area.Top;
  }
  const std::int64_t left = std::int64_t{window.Corner->X} * scale.Factor;
  const std::int64_t top = std::int64_t{window.Corner->Y} * scale.Factor;
  return left >= area.Left && top >= area.Top && left + width <= area.Right &&
         top + height <= area.Bottom;
}

Scale FittingScale(Scale chosen, const WindowToFit& window, const ScreenRect& area) {
  for (std::int32_t factor = chosen.Factor; factor > MinScaleFactor; --factor) {
    if (FitsAtScale(window, Scale{factor}, area)) return Scale{factor};
  }
  return Scale{MinScaleFactor};
}

}  // namespace platform
