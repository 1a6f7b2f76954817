#pragma once
// What the backend asks of the X server itself for SDL's window, on SDL's
// own connection, where SDL would cost more than the work: the pointer,
// the two title properties, the picture put from shared memory, and the
// wait for the connection's next message. Internal to the SDL backend.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/core/bgrx_image.h"
#include "platform/core/geometry.h"
#include "platform/sdl/x11_pointer.h"
#include "platform/sdl/x11_shared_picture.h"
#include "platform/sdl/x11_names.h"

struct _XDisplay;

namespace platform {

class X11Window {
 public:
  // Nothing when the window is not on X11 (SDL's dummy driver).
  static std::unique_ptr<X11Window> Of(SDL_Window* window, std::int32_t clientWidth,
                                       std::int32_t clientHeight);

  X11Pointer& Pointer() { return pointer_; }
  // The title, in both title properties, without waking the loop for it.
  void SetTitle(std::string_view utf8) const {
    names_.SetUnheard(window_, selected_, X11Name::Title, utf8);
  }
  // Nothing where the picture cannot be shared with the server.
  X11SharedPicture* Picture() { return picture_.get(); }

 private:
  X11Window(_XDisplay* display, unsigned long window, std::int32_t clientWidth,
            std::int32_t clientHeight);

  X11Pointer pointer_;
  X11Names names_;
  unsigned long window_;
  // What SDL selects on its window: set once, when it made the window.
  std::uint32_t selected_;
  std::unique_ptr<X11SharedPicture> picture_;
};

// Waits until the X connection of `window` has something to read, or for
// timeoutMs (-1: for ever). Requests still buffered are sent first. Returns
// false when the time ran out with nothing to read; true also when a
// signal cut the wait short, so that the caller looks at what it brought.
// Events that Xlib has read already but SDL has not yet taken count as
// something to read. Nothing when the window is not on X11.
std::optional<bool> WaitForX11(SDL_Window* window, int timeoutMs);

}  // namespace platform
