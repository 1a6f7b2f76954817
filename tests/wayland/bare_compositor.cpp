#include "tests/wayland/bare_compositor.h"

#include <sys/socket.h>
#include <unistd.h>
#include <wayland-server.h>

namespace e2e {

namespace {

// The error a refusing compositor raises.
constexpr std::uint32_t RefusalCode = 7;

void BindCompositor(wl_client* client, void* refuses, std::uint32_t version, std::uint32_t id) {
  // No request is answered: the program is to give up before it sends one.
  wl_resource* resource =
      wl_resource_create(client, &wl_compositor_interface, static_cast<int>(version), id);
  if (*static_cast<bool*>(refuses)) wl_resource_post_error(resource, RefusalCode, "refused");
}

}  // namespace

BareCompositor::BareCompositor(std::uint32_t compositorVersion, bool refuses)
    : display_(wl_display_create()), refuses_(refuses) {
  wl_display_init_shm(display_);
  wl_global_create(display_, &wl_compositor_interface, static_cast<int>(compositorVersion),
                   &refuses_, BindCompositor);
  int ends[2];
  socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends);
  clientEnd_ = ends[1];
  wl_client_create(display_, ends[0]);
  thread_ = std::thread([this] {
    wl_event_loop* loop = wl_display_get_event_loop(display_);
    while (!stop_) {
      wl_event_loop_dispatch(loop, 20);
      wl_display_flush_clients(display_);
    }
  });
}

BareCompositor::~BareCompositor() {
  stop_ = true;
  thread_.join();
  wl_display_destroy_clients(display_);
  wl_display_destroy(display_);
  close(clientEnd_);
}

}  // namespace e2e
