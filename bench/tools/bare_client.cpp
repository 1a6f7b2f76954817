// A bare X client that does, ten times a second, only the X work of one of
// kibra's ticks, as lean as xcb allows: the two pointer queries, the
// window's corner on the root and the frame's extents all in flight
// together (one round trip), the title in WM_NAME and _NET_WM_NAME, and a
// 540 x 400 picture put from memory shared by file descriptor. It is the
// yardstick bench/program_cpu.sh holds the whole program against. Its title
// has kibra's format, with the tick count in the place of the generation,
// so both are counted the same way. Its first picture, put when the window
// is first exposed, is grey, told from the black background by
// bench/startup_time.sh.
//
//   kibra_bare_client        runs until it is ended by a signal

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/tools/bare_client_title.h"

namespace {

constexpr int Width = 540;
constexpr int Height = 400;
constexpr auto Interval = std::chrono::milliseconds(100);

volatile std::sig_atomic_t stopping = 0;
void Stop(int) { stopping = 1; }

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "kibra_bare_client: %s\n", what);
  std::exit(1);
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
  if (reply == nullptr) Fail("the server names no atoms");
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace

int main() {
  std::signal(SIGTERM, Stop);
  std::signal(SIGINT, Stop);
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c) != 0) Fail("cannot open the display");
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
  const xcb_screen_t* screen = screens.data;

  const xcb_window_t window = xcb_generate_id(c);
  const std::uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_EXPOSURE};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 209, 113, Width, Height, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  const xcb_gcontext_t gc = xcb_generate_id(c);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(c, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  xcb_map_window(c, window);
  const xcb_atom_t netWmName = Atom(c, "_NET_WM_NAME");
  const xcb_atom_t utf8String = Atom(c, "UTF8_STRING");
  const xcb_atom_t frameExtents = Atom(c, "_NET_FRAME_EXTENTS");

  const std::size_t bytes = std::size_t{4} * Width * Height;
  const int memory = memfd_create("bare-picture", MFD_CLOEXEC);
  if (memory < 0 || ftruncate(memory, static_cast<off_t>(bytes)) != 0) Fail("memfd failed");
  auto* pixels = static_cast<std::uint8_t*>(
      mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0));
  if (pixels == MAP_FAILED) Fail("mmap failed");
  const xcb_shm_seg_t segment = xcb_generate_id(c);
  if (xcb_generic_error_t* error =
          xcb_request_check(c, xcb_shm_attach_fd_checked(c, segment, memory, 0))) {
    std::free(error);
    Fail("the server cannot share memory by file descriptor");
  }

  // A grey first picture, told from the black background.
  std::memset(pixels, 0x40, bytes);
  const int fd = xcb_get_file_descriptor(c);
  auto due = std::chrono::steady_clock::now() + Interval;
  long tick = 0;
  while (stopping == 0) {
    // Events already read are handled without touching the socket.
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(c)) {
      if ((event->response_type & 0x7F) == XCB_EXPOSE) {
        // The picture again, as the program repaints an exposure.
        xcb_shm_put_image(c, window, gc, Width, Height, 0, 0, Width, Height, 0, 0,
                          screen->root_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
      }
      std::free(event);
    }
    const auto now = std::chrono::steady_clock::now();
    if (now < due) {
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
      xcb_flush(c);
      pollfd waiting{fd, POLLIN, 0};
      if (poll(&waiting, 1, static_cast<int>(wait)) > 0) {
        if (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
          // Seen by the loop above next time round.
          std::free(event);
        }
      }
      if (xcb_connection_has_error(c) != 0) Fail("the connection was lost");
      continue;
    }
    due += Interval;
    ++tick;
    // Everything a tick asks the server, in flight together: one round trip.
    const auto first = xcb_query_pointer(c, window);
    const auto second = xcb_query_pointer(c, window);
    const auto corner = xcb_translate_coordinates(c, window, screen->root, 0, 0);
    const auto extents = xcb_get_property(c, 0, window, frameExtents, XCB_ATOM_CARDINAL, 0, 4);
    std::free(xcb_query_pointer_reply(c, first, nullptr));
    std::free(xcb_query_pointer_reply(c, second, nullptr));
    std::free(xcb_translate_coordinates_reply(c, corner, nullptr));
    std::free(xcb_get_property_reply(c, extents, nullptr));
    const std::string title = BareClientTitle(tick);
    const auto length = static_cast<std::uint32_t>(title.size());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, utf8String, 8, length,
                        title.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmName, utf8String, 8, length,
                        title.data());
    pixels[(tick * 4) % static_cast<long>(bytes)] ^= 0x7F;
    xcb_shm_put_image(c, window, gc, Width, Height, 0, 0, Width, Height, 0, 0, screen->root_depth,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
    xcb_flush(c);
  }
  xcb_shm_detach(c, segment);
  munmap(pixels, bytes);
  xcb_disconnect(c);
  return 0;
}
