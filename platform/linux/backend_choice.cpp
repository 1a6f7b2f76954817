#include "platform/linux/backend_choice.h"

#include <cstdlib>

namespace platform {

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool NamesCompositor(const DisplayEnvironment& env) {
  return !env.WaylandSocket.empty() || !env.WaylandDisplay.empty();
}

// The compositor the environment names, as a message names it;
// WAYLAND_SOCKET comes first, as for libwayland.
std::string NamedCompositor(const DisplayEnvironment& env) {
  if (!env.WaylandSocket.empty()) {
    return "the Wayland compositor of WAYLAND_SOCKET=" + env.WaylandSocket;
  }
  return "the Wayland compositor \"" + env.WaylandDisplay + "\" (WAYLAND_DISPLAY)";
}

}  // namespace

DisplayEnvironment ReadDisplayEnvironment() {
  return DisplayEnvironment{.WaylandSocket = Variable("WAYLAND_SOCKET"),
                            .WaylandDisplay = Variable("WAYLAND_DISPLAY"),
                            .Display = Variable("DISPLAY")};
}

std::vector<WindowSystem> BackendsToTry(BackendRequest request, const DisplayEnvironment& env) {
  if (request == WindowSystem::X11) return {WindowSystem::X11};
  std::vector<WindowSystem> systems;
  if (NamesCompositor(env)) systems.push_back(WindowSystem::Wayland);
  if (!request && !env.Display.empty()) systems.push_back(WindowSystem::X11);
  return systems;
}

std::string WhyNoBackend(BackendRequest request, const DisplayEnvironment& env) {
  constexpr const char* WhatToSet =
      "set WAYLAND_DISPLAY to a running Wayland compositor or DISPLAY to a running X server";
  if (request == WindowSystem::Wayland) {
    if (!NamesCompositor(env)) {
      return "WAYLAND_DISPLAY is not set, so there is no Wayland compositor to show the window "
             "on; set it to a running compositor, or leave out --backend=wayland";
    }
    return NamedCompositor(env) +
           " did not answer; set WAYLAND_DISPLAY to a running compositor, or leave out "
           "--backend=wayland";
  }
  if (NamesCompositor(env)) {
    return NamedCompositor(env) + " did not answer and DISPLAY is not set; " + WhatToSet;
  }
  return std::string("neither WAYLAND_DISPLAY nor DISPLAY is set, so there is no display to "
                     "show the window on; run kibra in a desktop session, or ") +
         WhatToSet;
}

}  // namespace platform
