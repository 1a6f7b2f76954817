#pragma once
// How the backend ends the program when the compositor fails under it: a
// protocol error it raised against one of our objects, or the connection
// lost. The line goes to standard error and the process ends at once with
// status 1, running no destructor: a destructor would talk to a
// compositor that is gone or has cut us off. Internal to the Wayland
// backend.

#include <string>
#include <string_view>

struct wl_display;

namespace platform {

// "the Wayland compositor raised error 3 on xdg_surface#12", or the
// connection lost, from the display's own record of what went wrong.
std::string DescribeWaylandFailure(wl_display* display);

// Writes "kibra: <what>" and a line feed to standard error and ends the
// process with status 1.
[[noreturn]] void EndOnWaylandFailure(std::string_view what);

inline constexpr std::string_view LostCompositor =
    "the connection to the Wayland compositor was lost";

}  // namespace platform
