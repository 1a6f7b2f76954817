#pragma once
// The keyboard mapping of the server (the core protocol's, through
// xcb-keysyms): the keysyms of each key. Asked for when the backend starts
// and asked for again whenever the server says the keyboard's mapping
// changed (a core MappingNotify: the connection opens without XKB, see
// platform/x11/x11_connection.cpp); each answer is read at the first key
// press after it was asked for. And what a key press types: its keysym by
// the core protocol's rules, and the characters of that keysym. Internal to
// the X11 backend.

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The keysym a key press gives with these modifiers, by the core
// protocol's rules for the first group (Shift, Caps Lock, Num Lock on Mod2).
xcb_keysym_t KeysymOfPress(xcb_keycode_t key, std::uint16_t state,
                           const std::function<xcb_keysym_t(xcb_keycode_t, int)>& keysym);

// The narrow characters a keysym types, as a code-page-932 program receives
// them: an ASCII character is its own byte, any other its CP932 bytes or
// '?' where it has none; nothing for a key that types nothing.
std::string CharactersOfKeysym(xcb_keysym_t keysym);

class X11Keyboard {
 public:
  explicit X11Keyboard(xcb_connection_t* connection)
      : connection_(connection), symbols_(xcb_key_symbols_alloc(connection)) {}

  xcb_keysym_t Keysym(xcb_keycode_t key, int column) const {
    return symbols_ ? xcb_key_symbols_get_keysym(symbols_.get(), key, column) : 0;
  }
  void MappingChanged(const xcb_generic_event_t& event) {
    const auto& notify = reinterpret_cast<const xcb_mapping_notify_event_t&>(event);
    if (notify.request != XCB_MAPPING_KEYBOARD) return;
    // A fresh table, whose question goes after the change: xcb-keysyms
    // would keep an answer still unread (asked before the change, as at
    // start-up when no key has been pressed yet) and miss the change.
    symbols_.reset(xcb_key_symbols_alloc(connection_));
  }

 private:
  struct Free {
    void operator()(xcb_key_symbols_t* symbols) const { xcb_key_symbols_free(symbols); }
  };
  xcb_connection_t* connection_;
  std::unique_ptr<xcb_key_symbols_t, Free> symbols_;
};

}  // namespace platform
