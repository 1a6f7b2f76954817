#pragma once
// The error box on X11: a dialog titled by the caller over the main
// window, with a stop icon, the text line by line and an OK button, on the
// main window's screen and visual. OK, Enter, Escape and the close box
// close it, and so does its destruction by anyone. A stop signal closes it
// too, and stays asked for, so that the loop then closes the program.
//
// The box is modal: it runs the backend's loop (platform/x11/x11_event_loop.h)
// with a filter that takes its own events, so no handler of the program
// runs while it is open; but it keeps the main window painted: an exposure
// of the main window is answered from what the window last showed. Every
// other event (keys, clicks) waits in the loop's queue, in order. The
// windows and shapes are xcb's; the text is drawn by Xft, through Xlib on
// the same connection. Internal to the X11 backend.

#include <xcb/xcb.h>

#include <string_view>

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_event_loop.h"

namespace platform {

class X11Window;

struct X11ErrorBoxContext {
  X11Connection& connection;
  X11EventLoop& loop;
  X11Window* owner;  // none: centred on the screen, over nothing
};

// Shows the box and returns once it is closed. `utf8Text` breaks lines at
// '\n'. False, having shown nothing, where no font can be opened or there
// is no memory to open one.
bool ShowX11ErrorBox(const X11ErrorBoxContext& context, std::string_view utf8Title,
                     std::string_view utf8Text);

}  // namespace platform
