#pragma once
// How the program on Linux chooses its backend when it starts: Wayland
// where WAYLAND_SOCKET or WAYLAND_DISPLAY names a compositor that answers,
// else X11 through DISPLAY; a request (--backend) tries only the system
// it names. The rule is kept apart from the environment and the backends
// so that it is tested alone.

#include <string>
#include <vector>

#include "platform/core/backend_request.h"

namespace platform {

// The variables that name where to show the window; an empty variable
// counts as unset.
struct DisplayEnvironment {
  std::string WaylandSocket;   // WAYLAND_SOCKET: a descriptor handed down
  std::string WaylandDisplay;  // WAYLAND_DISPLAY
  std::string Display;         // DISPLAY
};

DisplayEnvironment ReadDisplayEnvironment();

// The window systems to try, in order. A Wayland compositor that does not
// answer passes the turn on; X11, once tried, answers or says why not.
std::vector<WindowSystem> BackendsToTry(BackendRequest request, const DisplayEnvironment& env);

// The one line that says why no window can be shown, when every system
// BackendsToTry gave has been tried and none answered.
std::string WhyNoBackend(BackendRequest request, const DisplayEnvironment& env);

}  // namespace platform
