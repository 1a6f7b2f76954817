#pragma once
// What one X event means to the program: the platform events it stands for
// (often none) and what the backend must do for it besides. A pure
// function of the event, the main window and the keyboard mapping, so that
// it is tested without a server. Internal to the X11 backend.
//
// Exposures of the main window are repaints, the last of a series only;
// its close box and its destruction by anyone are the close; a ping of
// any window of the program is answered; a button
// press is a click (the wheel's buttons 4 to 7 are none); a key press is
// the character its key gives through the keyboard mapping, or the control
// character of Enter, Backspace, Tab and Escape. The server's auto-repeat
// sends presses again, each a character. A click's position is the logical
// pixel its device pixel lies in, at the main window's scale.

#include <xcb/xcb.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/scale.h"
#include "platform/x11/x11_failure.h"

namespace platform {

struct X11TranslationContext {
  xcb_window_t MainWindow = 0;
  Scale MainWindowScale;
  xcb_atom_t WmProtocols = 0;
  xcb_atom_t WmDeleteWindow = 0;
  xcb_atom_t NetWmPing = 0;
  // The keysym in column `column` of a key's row of the keyboard mapping;
  // 0 (NoSymbol) where there is none.
  std::function<xcb_keysym_t(xcb_keycode_t key, int column)> Keysym;
};

struct X11Translation {
  std::vector<Event> Events;
  bool AnswerPing = false;       // a _NET_WM_PING to send back to the root
  bool KeyboardChanged = false;  // the keyboard mapping must be read again
  std::optional<X11ErrorReport> Error;  // an error of the server
};

X11Translation TranslateX11Event(const xcb_generic_event_t& event,
                                 const X11TranslationContext& context);

}  // namespace platform
