#include "platform/x11/x11_window_scale.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <string_view>

#include "platform/core/system_scale.h"

namespace platform {

Scale ChooseWindowScale(const X11Connection& connection, ScaleRequest request) {
  const char* resources = XResourceManagerString(connection.Xlib());
  const std::string_view text = resources != nullptr ? resources : std::string_view{};
  return ChooseScale(request, X11SystemScale(std::getenv("GDK_SCALE"), text));
}

}  // namespace platform
