#include "platform/x11/x11_atoms.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/core/error.h"

namespace platform {

X11Atoms X11Atoms::Intern(xcb_connection_t* connection) {
  X11Atoms atoms;
  const std::array<std::pair<const char*, xcb_atom_t*>, 19> names{{
      {"WM_PROTOCOLS", &atoms.WmProtocols},
      {"WM_DELETE_WINDOW", &atoms.WmDeleteWindow},
      {"_NET_WM_PING", &atoms.NetWmPing},
      {"_NET_WM_PID", &atoms.NetWmPid},
      {"_NET_WM_NAME", &atoms.NetWmName},
      {"_NET_WM_ICON_NAME", &atoms.NetWmIconName},
      {"_NET_WM_ICON", &atoms.NetWmIcon},
      {"_NET_WM_WINDOW_TYPE", &atoms.NetWmWindowType},
      {"_NET_WM_WINDOW_TYPE_NORMAL", &atoms.NetWmWindowTypeNormal},
      {"_NET_WM_WINDOW_TYPE_DIALOG", &atoms.NetWmWindowTypeDialog},
      {"_NET_WM_STATE", &atoms.NetWmState},
      {"_NET_WM_STATE_MODAL", &atoms.NetWmStateModal},
      {"_NET_FRAME_EXTENTS", &atoms.NetFrameExtents},
      {"_NET_REQUEST_FRAME_EXTENTS", &atoms.NetRequestFrameExtents},
      {"_NET_SUPPORTED", &atoms.NetSupported},
      {"_NET_WORKAREA", &atoms.NetWorkarea},
      {"_NET_CURRENT_DESKTOP", &atoms.NetCurrentDesktop},
      {"_MOTIF_WM_HINTS", &atoms.MotifWmHints},
      {"UTF8_STRING", &atoms.Utf8String},
  }};
  // Every request goes out before the first answer is awaited.
  std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
  for (std::size_t i = 0; i < names.size(); ++i) {
    cookies[i] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(names[i].first)),
                                 names[i].first);
  }
  bool missing = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
    if (reply == nullptr) {
      missing = true;
      continue;
    }
    *names[i].second = reply->atom;
    std::free(reply);
  }
  if (missing) throw PlatformError(ErrorNotSupported, "The X server did not name the window's properties");
  return atoms;
}

}  // namespace platform
