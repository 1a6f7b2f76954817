#pragma once
// A top-level window's properties, all written here: what the window
// manager and the desktop learn of it before it is mapped, and its names.
//
// Before it is mapped (not every window manager rereads the hints of a
// window it already manages): its place and fixed size, that it takes the
// focus, its class, the protocols it answers (WM_DELETE_WINDOW,
// _NET_WM_PING), the process and machine it belongs to, its type, the
// functions and decorations it allows (the Motif hints, _MOTIF_WM_HINTS,
// which window managers still read for the functions they offer a window
// and the decorations they draw around it), and for the main window the
// program's icon.
//
// Its names are written straight into both properties of each: the UTF-8
// one current window managers read (_NET_WM_NAME, _NET_WM_ICON_NAME) and
// the legacy one older managers and task bars read (WM_NAME,
// WM_ICON_NAME). Both hold the same UTF-8 text with the type UTF8_STRING,
// so that both decode to the same characters. Every name of the backend's
// windows (the main window's title and task-bar name, the error box's and
// its parts') is written here. The properties go out with the next flush:
// no round trip of their own, and since the program selects no property
// changes on its own windows, the server tells it nothing back. Internal
// to the X11 backend.

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/x11/x11_atoms.h"

namespace platform {

struct MotifHints {
  std::uint32_t flags = 0;
  std::uint32_t functions = 0;
  std::uint32_t decorations = 0;
  std::int32_t inputMode = 0;
  std::uint32_t status = 0;
};

namespace motif {
constexpr std::uint32_t HasFunctions = 1, HasDecorations = 2;
constexpr std::uint32_t Move = 4, Minimise = 8, Close = 32;  // functions
constexpr std::uint32_t Border = 2, Title = 8, Menu = 16, MinimiseBox = 32;  // decorations
}  // namespace motif

// A dialog: moved and closed only, with a border, a title and a window menu,
// and no box to minimise, maximise or resize it with.
constexpr MotifHints DialogHints{.flags = motif::HasFunctions | motif::HasDecorations,
                                 .functions = motif::Move | motif::Close,
                                 .decorations = motif::Border | motif::Title | motif::Menu};

// A window without a frame: no decorations at all.
constexpr MotifHints BorderlessHints{.flags = motif::HasDecorations};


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


enum class X11Name {
  Title,     // _NET_WM_NAME and WM_NAME
  IconName,  // _NET_WM_ICON_NAME and WM_ICON_NAME: the name a task bar shows
};

void SetX11Name(xcb_connection_t* connection, const X11Atoms& atoms, xcb_window_t window,
                X11Name name, std::string_view utf8);

}  // namespace platform
