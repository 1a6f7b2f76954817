#pragma once
// A window's names written straight into both properties of each: the
// UTF-8 one current window managers read (_NET_WM_NAME, _NET_WM_ICON_NAME)
// and the legacy one older managers and task bars read (WM_NAME,
// WM_ICON_NAME). Both hold the same UTF-8 text with the type UTF8_STRING,
// so that both decode to the same characters; SDL would store the legacy
// title as Latin-1 bytes and convert the text through the locale on every
// call. Every name of the backend's windows (the main window's title and
// task-bar name, the error box's) is written here. The properties go out
// together with the next request that is flushed: no round trip of their
// own.
//
// SDL follows the window manager through property changes on its window
// (the frame's extents, the window's state), so the server would tell the
// connection of each of our own writes to that window too, and wake the
// loop once more a tick for the title. SetUnheard therefore writes with
// property changes taken off the connection's selection, and holds the
// server for those few requests so that no other client's change falls in
// between and goes untold. Internal to the SDL backend.

#include <cstdint>
#include <string_view>

struct _XDisplay;

namespace platform {

enum class X11Name {
  Title,     // _NET_WM_NAME and WM_NAME
  IconName,  // _NET_WM_ICON_NAME and WM_ICON_NAME: the name a task bar shows
};

class X11Names {
 public:
  // Looks up the atoms once: one round trip.
  explicit X11Names(_XDisplay* display);

  void Set(unsigned long window, X11Name name, std::string_view utf8) const;
  // As Set, without the server telling this connection of the change;
  // `selected` is what the connection selects on the window (SelectedOn).
  void SetUnheard(unsigned long window, std::uint32_t selected, X11Name name,
                  std::string_view utf8) const;
  // The events this connection selects on the window: one round trip.
  std::uint32_t SelectedOn(unsigned long window) const;

 private:
  _XDisplay* display_;
  unsigned long netWmName_;
  unsigned long netWmIconName_;
  unsigned long utf8String_;
};

}  // namespace platform
