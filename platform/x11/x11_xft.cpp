#include "platform/x11/x11_xft.h"

namespace platform {

Visual* XlibVisualOf(Display* display, int screen, std::uint32_t visualId) {
  const Screen* described = ScreenOfDisplay(display, screen);
  for (int d = 0; d < described->ndepths; ++d) {
    const Depth& depth = described->depths[d];
    for (int v = 0; v < depth.nvisuals; ++v) {
      if (depth.visuals[v].visualid == visualId) return &depth.visuals[v];
    }
  }
  return nullptr;
}

}  // namespace platform
