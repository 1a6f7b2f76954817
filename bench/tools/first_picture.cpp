// Starts a program on the display DISPLAY names and prints how long it took
// from the start (just before exec) to the first picture put on its window
// (the first change of its pixels after it was mapped and its background
// painted, as the server's Damage extension reports it) and to the first
// picture that leaves a pixel that is not black (the background). Then
// prints the program's resident memory after a second, and ends it. For
// bench/startup_time.sh.
//
//   kibra_first_picture PROGRAM [ARGUMENT...]

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "kibra_first_picture: %s\n", what);
  std::exit(1);
}

// Whether the window shows a pixel other than black.
bool ShowsAPicture(xcb_connection_t* c, xcb_window_t window) {
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
  if (geometry == nullptr) return false;
  xcb_get_image_reply_t* image = xcb_get_image_reply(
      c,
      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width, geometry->height,
                    0x00FFFFFF),
      nullptr);
  std::free(geometry);
  if (image == nullptr) return false;
  const std::uint8_t* data = xcb_get_image_data(image);
  const int length = xcb_get_image_data_length(image);
  bool lit = false;
  for (int i = 0; i < length && !lit; ++i) lit = data[i] != 0;
  std::free(image);
  return lit;
}

long ResidentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Fail("usage: kibra_first_picture PROGRAM [ARGUMENT...]");
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c) != 0) Fail("cannot open the display");
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
  const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &events);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  const std::uint8_t damageNotify =
      xcb_get_extension_data(c, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;

  const Clock::time_point started = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  xcb_window_t window = 0;
  xcb_damage_damage_t damage = 0;
  std::optional<Clock::duration> put, shown;
  while (!shown) {
    xcb_generic_event_t* event = xcb_wait_for_event(c);
    if (event == nullptr) Fail("the connection was lost");
    const std::uint8_t type = event->response_type & 0x7F;
    if (type == XCB_MAP_NOTIFY && window == 0) {
      window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
      damage = xcb_generate_id(c);
      xcb_damage_create(c, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
      // Drawn already, before the watch began?
      if (ShowsAPicture(c, window)) put = shown = Clock::now() - started;
    } else if (type == damageNotify && window != 0) {
      const Clock::duration now = Clock::now() - started;
      if (!put) put = now;
      xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
      if (ShowsAPicture(c, window)) shown = now;
    }
    std::free(event);
  }
  std::printf("first picture put after %.1f ms\n",
              std::chrono::duration<double, std::milli>(*put).count());
  std::printf("first picture not black after %.1f ms\n",
              std::chrono::duration<double, std::milli>(*shown).count());
  std::this_thread::sleep_for(std::chrono::seconds(1));
  std::printf("resident memory after a second: %ld KiB\n", ResidentKilobytes(child));
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  xcb_disconnect(c);
  return 0;
}
