// A bare Wayland client that does, ten times a second, only the protocol
// work of one of kibra's ticks on Wayland: the title set on its toplevel,
// and a 540 x 400 wl_shm buffer attached, damaged and committed (one of two,
// whichever the compositor has released), each followed by a flush. Its
// window is set up as kibra's is (xdg-shell, an app_id, a fixed size, the
// first buffer once the first configure is acknowledged); it writes no
// pixels after the first. It is the yardstick bench/wayland_cpu.sh holds the
// program against. Its title has kibra's format, with the tick count in the
// place of the generation, so both are counted the same way.
//
//   kibra_wayland_bare_client   runs until it is ended by a signal

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "xdg-shell-client.h"

#include "bench/tools/bare_client_title.h"

namespace {

constexpr int Width = 540;
constexpr int Height = 400;
constexpr int Buffers = 2;
constexpr auto Interval = std::chrono::milliseconds(100);

volatile std::sig_atomic_t stopping = 0;
void Stop(int) { stopping = 1; }

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "kibra_wayland_bare_client: %s\n", what);
  std::exit(1);
}

struct Client {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  xdg_wm_base* wmBase = nullptr;
  wl_surface* surface = nullptr;
  wl_buffer* buffers[Buffers] = {};
  bool busy[Buffers] = {};
  bool configured = false;

  // Attaches, damages and commits a released buffer; false when the
  // compositor holds both.
  bool Present() {
    for (int i = 0; i < Buffers; ++i) {
      if (busy[i]) continue;
      wl_surface_attach(surface, buffers[i], 0, 0);
      wl_surface_damage_buffer(surface, 0, 0, Width, Height);
      wl_surface_commit(surface);
      busy[i] = true;
      return true;
    }
    return false;
  }
};

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t version) {
  auto& client = *static_cast<Client*>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= 4) {
    client.compositor = static_cast<wl_compositor*>(
        wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    client.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    client.wmBase =
        static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
  }
}
void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

void Ping(void*, xdg_wm_base* wmBase, std::uint32_t serial) { xdg_wm_base_pong(wmBase, serial); }

void Configure(void* data, xdg_surface* surface, std::uint32_t serial) {
  auto& client = *static_cast<Client*>(data);
  xdg_surface_ack_configure(surface, serial);
  if (client.configured) return;
  client.configured = true;
  client.Present();
}
void ToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
void ToplevelClose(void*, xdg_toplevel*) { stopping = 1; }

void Release(void* data, wl_buffer*) { *static_cast<bool*>(data) = false; }

}  // namespace

int main() {
  std::signal(SIGTERM, Stop);
  std::signal(SIGINT, Stop);
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) Fail("no compositor answers");
  Client client;
  static const wl_registry_listener registryListener{.global = Global,
                                                     .global_remove = GlobalRemove};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registryListener, &client);
  wl_display_roundtrip(display);
  if (client.compositor == nullptr || client.shm == nullptr || client.wmBase == nullptr) {
    Fail("the compositor lacks wl_compositor 4, wl_shm or xdg_wm_base");
  }
  static const xdg_wm_base_listener wmBaseListener{.ping = Ping};
  xdg_wm_base_add_listener(client.wmBase, &wmBaseListener, nullptr);

  // Two buffers in one pool, grey, as the program keeps two or three.
  const std::size_t bufferBytes = std::size_t{4} * Width * Height;
  const int memory = memfd_create("bare-picture", MFD_CLOEXEC);
  if (memory < 0 || ftruncate(memory, static_cast<off_t>(bufferBytes * Buffers)) != 0) {
    Fail("memfd failed");
  }
  void* pixels = mmap(nullptr, bufferBytes * Buffers, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0);
  if (pixels == MAP_FAILED) Fail("mmap failed");
  std::memset(pixels, 0x40, bufferBytes * Buffers);
  wl_shm_pool* pool =
      wl_shm_create_pool(client.shm, memory, static_cast<std::int32_t>(bufferBytes * Buffers));
  static const wl_buffer_listener bufferListener{.release = Release};
  for (int i = 0; i < Buffers; ++i) {
    client.buffers[i] = wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(bufferBytes) * i,
                                                  Width, Height, Width * 4,
                                                  WL_SHM_FORMAT_XRGB8888);
    wl_buffer_add_listener(client.buffers[i], &bufferListener, &client.busy[i]);
  }

  static const xdg_surface_listener surfaceListener{.configure = Configure};
  static const xdg_toplevel_listener toplevelListener{.configure = ToplevelConfigure,
                                                      .close = ToplevelClose,
                                                      .configure_bounds = nullptr,
                                                      .wm_capabilities = nullptr};
  client.surface = wl_compositor_create_surface(client.compositor);
  xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(client.wmBase, client.surface);
  xdg_surface_add_listener(xdgSurface, &surfaceListener, &client);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
  xdg_toplevel_add_listener(toplevel, &toplevelListener, nullptr);
  xdg_toplevel_set_app_id(toplevel, "kibra_bare");
  xdg_toplevel_set_min_size(toplevel, Width, Height);
  xdg_toplevel_set_max_size(toplevel, Width, Height);
  xdg_toplevel_set_title(toplevel, BareClientTitle(0).c_str());
  wl_surface_commit(client.surface);

  const int fd = wl_display_get_fd(display);
  auto due = std::chrono::steady_clock::now() + Interval;
  long tick = 0;
  while (stopping == 0) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= due) {
      ++tick;
      due += Interval;
      xdg_toplevel_set_title(toplevel, BareClientTitle(tick).c_str());
      wl_display_flush(display);
      if (client.configured) client.Present();
      wl_display_flush(display);
      continue;
    }
    if (wl_display_flush(display) < 0) Fail("the compositor is gone");
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
    pollfd waiting{fd, POLLIN, 0};
    if (poll(&waiting, 1, static_cast<int>(wait)) > 0 && wl_display_dispatch(display) < 0) {
      Fail("the compositor is gone");
    }
  }
  wl_display_disconnect(display);
  return 0;
}
