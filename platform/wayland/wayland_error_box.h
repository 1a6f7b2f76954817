#pragma once
// The error box on Wayland: a second toplevel, a dialog of the main window
// (its parent), titled by the caller, with a stop icon, the text line by
// line and an OK button, laid out as on every backend that draws the box
// (platform/core/error_box_layout.h), its text drawn by FreeType
// (platform/wayland/wayland_box_font.h) into a wl_shm buffer of its own, at
// the main window's scale (each pixel of the layout an S x S block) and
// buffer scale. Its title bar is the compositor's, asked for through
// xdg-decoration as the main window's is; where the compositor offers
// none or answers that the client draws it, the box draws its own above
// its picture, as the main window's looks, at the box's scale and fit
// (platform/wayland/wayland_title_bar.h), a press on it moving the box.
// Enter, Escape, space, a click on OK, a press on its own bar's close box
// and the compositor's close close it.
//
// The box is modal: while it is open the backend's loop source handles
// what the compositor sends and waits for more, but the loop queue takes
// nothing out, so no handler of the program runs; the main window's keys
// and clicks wait in the queue, in order, ticks wait at most one a timer,
// and the compositor keeps showing the main window's last frame. A stop
// signal ends the wait and stays asked for, so that the loop then closes
// the program. Internal to the Wayland backend.

#include <memory>
#include <string_view>

#include "platform/wayland/wayland_session.h"

namespace platform {

class WaylandErrorBox {
 public:
  // Shows the box; Shown() is false, with nothing shown, where no font can
  // be opened.
  WaylandErrorBox(std::shared_ptr<WaylandSession> session, std::string_view utf8Title,
                  std::string_view utf8Text);
  ~WaylandErrorBox();
  WaylandErrorBox(const WaylandErrorBox&) = delete;
  WaylandErrorBox& operator=(const WaylandErrorBox&) = delete;

  bool Shown() const;
  bool Closed() const;

  struct Parts;

 private:
  std::unique_ptr<Parts> parts_;
};

}  // namespace platform
