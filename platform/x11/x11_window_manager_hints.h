#pragma once
// What the window manager and the desktop learn of a top-level window
// before it is mapped (not every window manager rereads the hints of a
// window it already manages): its place and fixed size, that it takes the
// focus, its class, the protocols it answers (WM_DELETE_WINDOW,
// _NET_WM_PING), the process and machine it belongs to, its type, the
// functions and decorations it allows (_MOTIF_WM_HINTS), and for the main
// window the program's icon. Internal to the X11 backend.

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

#include "platform/x11/x11_atoms.h"
#include "platform/x11/x11_motif_hints.h"

namespace platform {

struct X11WindowManagerHints {
  std::int32_t X = 0, Y = 0;  // where the frame's corner goes
  std::int32_t Width = 0, Height = 0;  // the client area, fixed
  xcb_atom_t Type = 0;  // _NET_WM_WINDOW_TYPE_*
  std::optional<MotifHints> Motif;
  std::optional<xcb_window_t> TransientFor;  // and modal for it
  bool Icon = false;  // the program's icon
};

void DescribeToWindowManager(xcb_connection_t* connection, const X11Atoms& atoms,
                             xcb_window_t window, const X11WindowManagerHints& hints);

}  // namespace platform
