#pragma once
// A window's names written straight into both properties of each: the
// UTF-8 one current window managers read (_NET_WM_NAME, _NET_WM_ICON_NAME)
// and the legacy one older managers and task bars read (WM_NAME,
// WM_ICON_NAME). Both hold the same UTF-8 text with the type UTF8_STRING,
// so that both decode to the same characters. Every name of the backend's
// windows (the main window's title and task-bar name, the error box's and
// its parts') is written here. The properties go out with the next flush:
// no round trip of their own, and since the program selects no property
// changes on its own windows, the server tells it nothing back. Internal
// to the X11 backend.

#include <xcb/xcb.h>

#include <string_view>

#include "platform/x11/x11_atoms.h"

namespace platform {

enum class X11Name {
  Title,     // _NET_WM_NAME and WM_NAME
  IconName,  // _NET_WM_ICON_NAME and WM_ICON_NAME: the name a task bar shows
};

void SetX11Name(xcb_connection_t* connection, const X11Atoms& atoms, xcb_window_t window,
                X11Name name, std::string_view utf8);

}  // namespace platform
