#pragma once
// Which window system the user asked the program to show its window
// through, where the program carries more than one (on Linux, Wayland and
// X11); nothing when the program is to choose (platform/core/native_backend.h).

#include <optional>
#include <string_view>

namespace platform {

enum class WindowSystem { X11, Wayland };

using BackendRequest = std::optional<WindowSystem>;

// The window system a name names: "x11" or "wayland", nothing else.
constexpr std::optional<WindowSystem> ParseWindowSystem(std::string_view name) {
  if (name == "x11") return WindowSystem::X11;
  if (name == "wayland") return WindowSystem::Wayland;
  return std::nullopt;
}

}  // namespace platform
