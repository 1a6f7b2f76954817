// A bare X client that does, ten times a second, only the X work of one of
// kibra's ticks: two pointer queries with both in flight, the title in
// WM_NAME and _NET_WM_NAME, and a 540 x 400 picture put through shared
// memory. It is the yardstick bench/program_cpu.sh holds the whole program
// against. Its title has kibra's format, with the tick count in the place of
// the generation, so both are counted the same way.
//
//   kibra_bare_client        runs until it is ended by a signal

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

std::string Title(long tick) {
  char text[160];
  std::snprintf(text, sizeof text,
                "[Vornet] ver 1.1     [\xE3\x82\xB9\xE3\x82\xB3\xE3\x82\xA2:%dp]        "
                "\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4\xE6\x99\x82\xE9\x96\x93\xEF\xBC\x9A%ld:%d"
                "\xE6\x99\x82\xE9\x96\x93",
                3000 + static_cast<int>(tick % 100), tick, static_cast<int>(tick % 60));
  return text;
}

}  // namespace

int main() {
  std::signal(SIGTERM, Stop);
  std::signal(SIGINT, Stop);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) Fail("cannot open the display");
  xcb_connection_t* connection = XGetXCBConnection(display);
  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  const int depth = DefaultDepth(display, screen);
  if (!XShmQueryExtension(display)) Fail("the server has no shared memory extension");

  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 209, 113, Width,
                                            Height, 0, 0, BlackPixel(display, screen));
  XSelectInput(display, window, ExposureMask | StructureNotifyMask);
  XMapWindow(display, window);
  const GC gc = XCreateGC(display, window, 0, nullptr);
  const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);

  XShmSegmentInfo segment{};
  XImage* image = XShmCreateImage(display, visual, depth, ZPixmap, nullptr, &segment, Width,
                                  Height);
  if (image == nullptr) Fail("XShmCreateImage failed");
  segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * Height,
                         IPC_CREAT | 0600);
  if (segment.shmid < 0) Fail("shmget failed");
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  segment.readOnly = False;
  if (!XShmAttach(display, &segment)) Fail("XShmAttach failed");
  XSync(display, False);
  shmctl(segment.shmid, IPC_RMID, nullptr);
  std::memset(image->data, 0, static_cast<std::size_t>(image->bytes_per_line) * Height);

  pollfd fd{ConnectionNumber(display), POLLIN, 0};
  auto due = std::chrono::steady_clock::now() + Interval;
  long tick = 0;
  while (stopping == 0) {
    // Events already read are handled without touching the socket; the
    // socket is read only when poll says it has something.
    while (XEventsQueued(display, QueuedAlready) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
    const auto now = std::chrono::steady_clock::now();
    if (now < due) {
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
      if (poll(&fd, 1, static_cast<int>(wait)) > 0) XEventsQueued(display, QueuedAfterReading);
      continue;
    }
    due += Interval;
    ++tick;
    // Both readings in flight, then both answers: one round trip.
    const xcb_query_pointer_cookie_t first = xcb_query_pointer(connection, window);
    const xcb_query_pointer_cookie_t second = xcb_query_pointer(connection, window);
    std::free(xcb_query_pointer_reply(connection, first, nullptr));
    std::free(xcb_query_pointer_reply(connection, second, nullptr));
    const std::string title = Title(tick);
    const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
    const int length = static_cast<int>(title.size());
    XChangeProperty(display, window, XA_WM_NAME, utf8String, 8, PropModeReplace, bytes, length);
    XChangeProperty(display, window, netWmName, utf8String, 8, PropModeReplace, bytes, length);
    image->data[(tick * 4) % (Width * Height * 4)] ^= 0x7F;
    XShmPutImage(display, window, gc, image, 0, 0, 0, 0, Width, Height, False);
    XFlush(display);
  }
  XShmDetach(display, &segment);
  shmdt(segment.shmaddr);
  image->data = nullptr;  // the segment's, not Xlib's to free
  XDestroyImage(image);
  XCloseDisplay(display);
  return 0;
}
