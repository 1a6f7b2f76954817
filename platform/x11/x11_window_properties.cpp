#include "platform/x11/x11_window_properties.h"

#include <unistd.h>

#include <array>
#include <climits>
#include <cstring>
#include <iterator>

#include "platform/x11/program_icon_pixels.h"

namespace platform {

namespace {

// WM_SIZE_HINTS flags.
constexpr std::uint32_t UserPosition = 1, ProgramPosition = 4, ProgramSize = 8, MinimumSize = 16,
                        MaximumSize = 32, Gravity = 512;
constexpr std::uint32_t NorthWestGravity = 1;
// WM_HINTS flags and states.
constexpr std::uint32_t InputHint = 1, StateHint = 2, NormalState = 1;

void Set32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
           const std::uint32_t* items, std::size_t count) {
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, 32,
                      static_cast<std::uint32_t>(count), items);
}

void Set8(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
          std::string_view bytes) {
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                      static_cast<std::uint32_t>(bytes.size()), bytes.data());
}

}  // namespace

void DescribeToWindowManager(xcb_connection_t* c, const X11Atoms& atoms, xcb_window_t window,
                             const X11WindowManagerHints& hints) {
  const auto width = static_cast<std::uint32_t>(hints.Width);
  const auto height = static_cast<std::uint32_t>(hints.Height);
  // A fixed size at a place of our choosing, the frame's corner there.
  const std::array<std::uint32_t, 18> size{
      UserPosition | ProgramPosition | ProgramSize | MinimumSize | MaximumSize | Gravity,
      static_cast<std::uint32_t>(hints.X), static_cast<std::uint32_t>(hints.Y), width, height,
      width, height, width, height, 0, 0, 0, 0, 0, 0, 0, 0, NorthWestGravity};
  Set32(c, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, size.data(), size.size());
  const std::array<std::uint32_t, 9> wmHints{InputHint | StateHint, 1, NormalState, 0, 0,
                                             0, 0, 0, 0};
  Set32(c, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, wmHints.data(), wmHints.size());
  // The class that window managers and task bars group by, and that the
  // desktop entry names.
  constexpr std::string_view windowClass("kibra\0kibra\0", 12);
  Set8(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, windowClass);
  const std::array<std::uint32_t, 2> protocols{atoms.WmDeleteWindow, atoms.NetWmPing};
  Set32(c, window, atoms.WmProtocols, XCB_ATOM_ATOM, protocols.data(), protocols.size());
  // The process and machine, so that a window manager can end a program
  // that stops answering its pings.
  const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
  Set32(c, window, atoms.NetWmPid, XCB_ATOM_CARDINAL, &pid, 1);
  std::array<char, HOST_NAME_MAX + 1> host{};
  if (gethostname(host.data(), host.size() - 1) == 0) {
    Set8(c, window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, host.data());
  }
  Set32(c, window, atoms.NetWmWindowType, XCB_ATOM_ATOM, &hints.Type, 1);
  if (hints.Motif) {
    const std::array<std::uint32_t, 5> motif{hints.Motif->flags, hints.Motif->functions,
                                             hints.Motif->decorations,
                                             static_cast<std::uint32_t>(hints.Motif->inputMode),
                                             hints.Motif->status};
    Set32(c, window, atoms.MotifWmHints, atoms.MotifWmHints, motif.data(), motif.size());
  }
  if (hints.TransientFor) {
    Set32(c, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, &*hints.TransientFor, 1);
    Set32(c, window, atoms.NetWmState, XCB_ATOM_ATOM, &atoms.NetWmStateModal, 1);
  }
  if (hints.Icon) {
    Set32(c, window, atoms.NetWmIcon, XCB_ATOM_CARDINAL, ProgramIconWords,
          std::size(ProgramIconWords));
  }
}


void SetX11Name(xcb_connection_t* connection, const X11Atoms& atoms, xcb_window_t window,
                X11Name name, std::string_view utf8) {
  const bool title = name == X11Name::Title;
  const xcb_atom_t current = title ? atoms.NetWmName : atoms.NetWmIconName;
  const xcb_atom_t legacy = title ? XCB_ATOM_WM_NAME : XCB_ATOM_WM_ICON_NAME;
  const auto length = static_cast<std::uint32_t>(utf8.size());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, current, atoms.Utf8String, 8,
                      length, utf8.data());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, legacy, atoms.Utf8String, 8,
                      length, utf8.data());
}

}  // namespace platform
