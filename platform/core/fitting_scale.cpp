#include "platform/core/fitting_scale.h"

#include <cstdint>

namespace platform {

bool FitsAtScale(const WindowToFit& window, Scale scale, const ScreenRect& area) {
  // In 64 bits: a corner and a size times 8 may pass the 32-bit range.
  const std::int64_t width = std::int64_t{window.Client.Width} * scale.Factor +
                             window.Frame.Left + window.Frame.Right;
  const std::int64_t height = std::int64_t{window.Client.Height} * scale.Factor +
                              window.Frame.Top + window.Frame.Bottom;
  // A logical corner moves with the scale; a corner on the screen stays.
  std::int64_t left = 0;
  std::int64_t top = 0;
  if (const auto* logical = std::get_if<LogicalPoint>(&window.Corner)) {
    left = std::int64_t{logical->X} * scale.Factor;
    top = std::int64_t{logical->Y} * scale.Factor;
  } else {
    const ScreenPoint& placed = std::get<ScreenPoint>(window.Corner);
    left = placed.X;
    top = placed.Y;
  }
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
