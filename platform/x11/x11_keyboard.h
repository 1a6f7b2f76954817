#pragma once
// The keyboard mapping of the server (the core protocol's, through
// xcb-keysyms): the keysyms of each key. Asked for when the backend starts
// and asked for again whenever the server says the keyboard's mapping
// changed (a core MappingNotify: the connection opens without XKB, see
// platform/x11/x11_connection.cpp); each answer is read at the first key
// press after it was asked for. Internal to the X11 backend.

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <memory>

namespace platform {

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
