#pragma once
// The keyboard mapping of the server (the core protocol's, through
// xcb-keysyms): the keysyms of each key, read on the first key press and
// again whenever the server says the mapping changed. Internal to the X11
// backend.

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <memory>

namespace platform {

class X11Keyboard {
 public:
  explicit X11Keyboard(xcb_connection_t* connection)
      : symbols_(xcb_key_symbols_alloc(connection)) {}

  xcb_keysym_t Keysym(xcb_keycode_t key, int column) const {
    return symbols_ ? xcb_key_symbols_get_keysym(symbols_.get(), key, column) : 0;
  }
  void MappingChanged(const xcb_generic_event_t& event) {
    if (!symbols_) return;
    auto notify = reinterpret_cast<const xcb_mapping_notify_event_t&>(event);
    xcb_refresh_keyboard_mapping(symbols_.get(), &notify);
  }

 private:
  struct Free {
    void operator()(xcb_key_symbols_t* symbols) const { xcb_key_symbols_free(symbols); }
  };
  std::unique_ptr<xcb_key_symbols_t, Free> symbols_;
};

}  // namespace platform
