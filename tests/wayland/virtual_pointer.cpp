// The tests' pointer on a wlroots compositor: moves the seat's pointer to a
// place of the layout of outputs and, when asked, clicks the left button
// there, or drags from there, through the compositor's virtual pointer.
//
//   wayland_virtual_pointer X Y WIDTH HEIGHT [click | drag DX DY]
//
// (X, Y) in logical pixels of the layout, WIDTH x HEIGHT the layout's size.
// A drag presses the left button at (X, Y), gives the client under it
// half a second to answer the press (a window's own title bar asks the
// compositor to move the window), moves to (X + DX, Y + DY) and releases.
// Prints "ready" once the compositor has taken the events and sent on what
// they made, then stays until it is ended: the seat has a pointer only while
// a pointing device is there, and a headless compositor has no other.
// Exits 1, saying why, when there is no compositor or it has no virtual
// pointer, and 0 when the compositor goes.

#include <linux/input-event-codes.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "virtual_pointer-client.h"

namespace {

struct Globals {
  wl_seat* seat = nullptr;
  zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
  auto& globals = *static_cast<Globals*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals.seat == nullptr) {
    globals.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    globals.manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  }
}

void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

int Fail(const std::string& why) {
  std::fprintf(stderr, "wayland_virtual_pointer: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool click = argc == 6 && std::strcmp(argv[5], "click") == 0;
  const bool drag = argc == 8 && std::strcmp(argv[5], "drag") == 0;
  if (argc != 5 && !click && !drag) {
    return Fail("usage: wayland_virtual_pointer X Y WIDTH HEIGHT [click | drag DX DY]");
  }
  const auto number = [](const char* text) {
    return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
  };
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return Fail("no Wayland compositor answers");
  Globals globals;
  static const wl_registry_listener listener{.global = Global, .global_remove = GlobalRemove};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, &globals);
  wl_display_roundtrip(display);
  if (globals.manager == nullptr) return Fail("the compositor offers no virtual pointer");

  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
  zwlr_virtual_pointer_v1_motion_absolute(pointer, 0, number(argv[1]), number(argv[2]),
                                          number(argv[3]), number(argv[4]));
  zwlr_virtual_pointer_v1_frame(pointer);
  if (click) {
    zwlr_virtual_pointer_v1_button(pointer, 1, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
    zwlr_virtual_pointer_v1_frame(pointer);
    zwlr_virtual_pointer_v1_button(pointer, 2, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer);
  } else if (drag) {
    zwlr_virtual_pointer_v1_button(pointer, 1, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
    zwlr_virtual_pointer_v1_frame(pointer);
    if (wl_display_roundtrip(display) < 0) return Fail("the compositor went away");
    usleep(500000);
    const auto moved = [](const char* from, const char* by) {
      return static_cast<std::uint32_t>(std::strtol(from, nullptr, 10) +
                                        std::strtol(by, nullptr, 10));
    };
    zwlr_virtual_pointer_v1_motion_absolute(pointer, 3, moved(argv[1], argv[6]),
                                            moved(argv[2], argv[7]), number(argv[3]),
                                            number(argv[4]));
    zwlr_virtual_pointer_v1_frame(pointer);
    zwlr_virtual_pointer_v1_button(pointer, 4, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer);
  }
  // Two round trips: the compositor answers the second only after it has
  // sent out everything the first one's requests made, the events of the
  // client under the pointer among them.
  for (int trip = 0; trip < 2; ++trip) {
    if (wl_display_roundtrip(display) < 0) return Fail("the compositor went away");
  }
  std::puts("ready");
  std::fflush(stdout);
  while (wl_display_dispatch(display) >= 0) {
  }
  return 0;
}
