#pragma once
// Why SDL found no X display, in plain words for the one line the program
// prints: what DISPLAY named, and what happened there. Internal to the SDL
// backend.

#include <string>

namespace platform {

// `sdlReason` is SDL's own word for the failure, used only where the X
// server itself answers.
std::string WhyNoX11Display(const std::string& sdlReason);

}  // namespace platform
