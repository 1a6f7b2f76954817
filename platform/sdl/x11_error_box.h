#pragma once
// The error box on X11, drawn by the backend itself because SDL's box shows
// no icon: a dialog titled by the caller over the main window, with a stop
// icon, the text line by line and an OK button. OK, Enter, Escape and the
// close box close it.
//
// The box is modal and keeps the loop from running the program's handlers
// while it is open, as the caller expects; but unlike a blocking box it
// keeps the main window painted: an exposure of the main window is answered
// from the picture the window holds. Every other event (keys, clicks, the
// ticks behind them) stays queued for the loop, in order. Internal to the
// SDL backend.

#include <SDL.h>

#include <functional>
#include <string_view>

namespace platform {

// Shows the box over `owner` (none: on the default display, over nothing)
// and returns once it is closed; `repaintOwner` runs for each exposure of
// the owner meanwhile. `utf8Text` breaks lines at '\n'. False, having shown
// nothing, where no X display can be opened.
bool ShowX11ErrorBox(SDL_Window* owner, std::string_view utf8Title, std::string_view utf8Text,
                     const std::function<void()>& repaintOwner);

}  // namespace platform
