#pragma once
// The atoms the backend names, looked up together when the connection
// opens: one round trip for all of them. Internal to the X11 backend.

#include <xcb/xcb.h>

namespace platform {

struct X11Atoms {
  xcb_atom_t WmProtocols = 0;
  xcb_atom_t WmDeleteWindow = 0;
  xcb_atom_t NetWmPing = 0;
  xcb_atom_t NetWmPid = 0;
  xcb_atom_t NetWmName = 0;
  xcb_atom_t NetWmIconName = 0;
  xcb_atom_t NetWmIcon = 0;
  xcb_atom_t NetWmWindowType = 0;
  xcb_atom_t NetWmWindowTypeNormal = 0;
  xcb_atom_t NetWmWindowTypeDialog = 0;
  xcb_atom_t NetWmState = 0;
  xcb_atom_t NetWmStateModal = 0;
  xcb_atom_t NetFrameExtents = 0;
  xcb_atom_t NetRequestFrameExtents = 0;
  xcb_atom_t NetSupported = 0;
  xcb_atom_t NetWorkarea = 0;
  xcb_atom_t NetCurrentDesktop = 0;
  xcb_atom_t MotifWmHints = 0;
  xcb_atom_t Utf8String = 0;

  // Raises PlatformError(ErrorNotSupported) when the server names none.
  static X11Atoms Intern(xcb_connection_t* connection);
};

}  // namespace platform
