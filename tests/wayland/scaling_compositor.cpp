#include "tests/wayland/scaling_compositor.h"

#include <sys/socket.h>
#include <unistd.h>
#include <wayland-server.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <list>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include "tests/wayland/fractional-scale-server.h"
#include "tests/wayland/viewporter-server.h"
#include "tests/wayland/xdg-shell-server.h"

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;
// Commits whose pixels are kept.
constexpr std::size_t KeptPixels = 4;

struct Surface {
  wl_resource* resource = nullptr;  // nothing once destroyed
  wl_resource* toplevel = nullptr;
  wl_resource* xdgSurface = nullptr;
  wl_resource* fractional = nullptr;
  wl_resource* subsurface = nullptr;  // where it is one
  Surface* parent = nullptr;          // the surface it is a subsurface of
  std::pair<std::int32_t, std::int32_t> pendingPosition{0, 0}, position{0, 0};
  std::optional<Box> pendingGeometry, geometry;
  std::string appId;
  wl_resource* pendingBuffer = nullptr;
  bool attached = false;  // a buffer (or none) attached since the last commit
  std::int32_t pendingScale = 1, scale = 1;
  std::optional<std::pair<std::int32_t, std::int32_t>> pendingDestination, destination;
  std::int32_t pendingMin[2] = {0, 0}, pendingMax[2] = {0, 0}, min[2] = {0, 0}, max[2] = {0, 0};
  bool configured = false;
  bool shown = false;
  std::optional<std::size_t> output;  // the one it is on
};

// A buffer between its commit and its release.
struct HeldBuffer {
  wl_resource* buffer = nullptr;
  std::vector<std::uint8_t> committed;
  Clock::time_point releaseAt;
  wl_listener destroyed{};
};

std::vector<std::uint8_t> PixelsOf(wl_resource* buffer, std::int32_t& width, std::int32_t& height) {
  wl_shm_buffer* shm = wl_shm_buffer_get(buffer);
  if (shm == nullptr) return {};
  width = wl_shm_buffer_get_width(shm);
  height = wl_shm_buffer_get_height(shm);
  const std::int32_t stride = wl_shm_buffer_get_stride(shm);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  wl_shm_buffer_begin_access(shm);
  const auto* data = static_cast<const std::uint8_t*>(wl_shm_buffer_get_data(shm));
  for (std::int32_t row = 0; row < height; ++row) {
    std::memcpy(pixels.data() + static_cast<std::size_t>(row) * width * 4,
                data + static_cast<std::size_t>(row) * stride, static_cast<std::size_t>(width) * 4);
  }
  wl_shm_buffer_end_access(shm);
  return pixels;
}

}  // namespace

struct OutputGlobal {
  ScalingCompositor::State* state;
  std::size_t index;
};

struct ScalingCompositor::State {
  explicit State(ScalingCompositorOptions o) : options(std::move(o)) {}

  ScalingCompositorOptions options;
  wl_display* display = wl_display_create();
  int clientEnd = -1;
  std::atomic<bool> stop{false};
  std::thread thread;

  mutable std::mutex mutex;  // what follows, between the test and the compositor's thread
  std::vector<CommittedBuffer> commits;
  int writtenWhileHeld = 0;
  std::vector<std::function<void()>> asked;  // run on the compositor's thread

  // The compositor's thread's own.
  std::list<Surface> surfaces;
  std::list<HeldBuffer> held;
  std::vector<wl_resource*> outputs;  // the client's, by output; nothing where unbound
  std::list<OutputGlobal> outputGlobals;  // each output global's data
  std::uint32_t serial = 0;

  static int Dispatch(const void* implementation, void* target, std::uint32_t,
                      const wl_message* message, wl_argument* args);
  wl_resource* Make(wl_resource* parent, const wl_interface* interface, std::uint32_t id,
                    void* data);
  void Handle(wl_resource* resource, std::string_view interface, std::string_view request,
              wl_argument* args, const std::vector<wl_resource*>& made);
  void Commit(Surface& surface);
  void Enter(Surface& surface, std::size_t output);
  void ReleaseDue(bool all);
};

wl_resource* ScalingCompositor::State::Make(wl_resource* parent, const wl_interface* interface,
                                            std::uint32_t id, void* data) {
  wl_resource* made = wl_resource_create(wl_resource_get_client(parent), interface,
                                         wl_resource_get_version(parent), id);
  // A surface's parts forget their objects as they go.
  wl_resource_set_dispatcher(made, Dispatch, this, data, [](wl_resource* gone) {
    auto* surface = static_cast<Surface*>(wl_resource_get_user_data(gone));
    if (surface == nullptr) return;
    for (wl_resource** part :
         {&surface->toplevel, &surface->xdgSurface, &surface->fractional, &surface->subsurface}) {
      if (*part == gone) *part = nullptr;
    }
  });
  return made;
}

// Every request of every object but wl_shm's: the objects a request makes
// are made first, then it is handled by its interface's and its own name.
int ScalingCompositor::State::Dispatch(const void* implementation, void* target, std::uint32_t,
                                       const wl_message* message, wl_argument* args) {
  auto& self = *const_cast<State*>(static_cast<const State*>(implementation));
  auto* resource = static_cast<wl_resource*>(target);
  std::vector<wl_resource*> made;
  int arg = 0;
  for (const char* c = message->signature; *c != '\0'; ++c) {
    if (std::strchr("iufsonah", *c) == nullptr) continue;
    if (*c == 'n') {
      made.push_back(self.Make(resource, message->types[arg], args[arg].n,
                               wl_resource_get_user_data(resource)));
    }
    ++arg;
  }
  const std::string_view request = message->name;
  self.Handle(resource, wl_resource_get_class(resource), request, args, made);
  if (request == "destroy" || request == "release") wl_resource_destroy(resource);
  return 0;
}

void ScalingCompositor::State::Handle(wl_resource* resource, std::string_view interface,
                                      std::string_view request, wl_argument* args,
                                      const std::vector<wl_resource*>& made) {
  auto* surface = static_cast<Surface*>(wl_resource_get_user_data(resource));
  const auto objectArg = [&](int i) {
    return reinterpret_cast<wl_resource*>(args[i].o);
  };
  const auto surfaceOf = [](wl_resource* r) { return static_cast<Surface*>(wl_resource_get_user_data(r)); };
  if (interface == "wl_compositor" && request == "create_surface") {
    Surface& fresh = surfaces.emplace_back();
    fresh.resource = made[0];
    wl_resource_set_user_data(made[0], &fresh);
    wl_resource_set_destructor(made[0], [](wl_resource* r) {
      static_cast<Surface*>(wl_resource_get_user_data(r))->resource = nullptr;
    });
  } else if (interface == "wl_surface") {
    if (request == "attach") {
      surface->pendingBuffer = objectArg(0);
      surface->attached = true;
    } else if (request == "set_buffer_scale") {
      surface->pendingScale = args[0].i;
    } else if (request == "commit") {
      Commit(*surface);
    }
  } else if (interface == "xdg_wm_base" && request == "get_xdg_surface") {
    Surface* of = surfaceOf(objectArg(1));
    of->xdgSurface = made[0];
    wl_resource_set_user_data(made[0], of);
  } else if (interface == "xdg_surface" && request == "get_toplevel") {
    surface->toplevel = made[0];
  } else if (interface == "xdg_surface" && request == "set_window_geometry") {
    surface->pendingGeometry = Box{args[0].i, args[1].i, args[2].i, args[3].i};
  } else if (interface == "wl_subcompositor" && request == "get_subsurface") {
    Surface* of = surfaceOf(objectArg(1));
    of->subsurface = made[0];
    of->parent = surfaceOf(objectArg(2));
    of->pendingPosition = of->position = {0, 0};
    wl_resource_set_user_data(made[0], of);
  } else if (interface == "wl_subsurface" && request == "set_position") {
    // Applied with the parent's next commit.
    surface->pendingPosition = {args[0].i, args[1].i};
  } else if (interface == "xdg_toplevel") {
    if (request == "set_app_id") surface->appId = args[0].s;
    if (request == "set_min_size") surface->pendingMin[0] = args[0].i, surface->pendingMin[1] = args[1].i;
    if (request == "set_max_size") surface->pendingMax[0] = args[0].i, surface->pendingMax[1] = args[1].i;
  } else if (interface == "wp_viewporter" && request == "get_viewport") {
    wl_resource_set_user_data(made[0], surfaceOf(objectArg(1)));
  } else if (interface == "wp_viewport" && request == "set_destination") {
    if (args[0].i == -1 && args[1].i == -1) {
      surface->pendingDestination.reset();
    } else {
      surface->pendingDestination = std::pair{args[0].i, args[1].i};
    }
  } else if (interface == "wp_fractional_scale_manager_v1" && request == "get_fractional_scale") {
    Surface* of = surfaceOf(objectArg(1));
    of->fractional = made[0];
    wl_resource_set_user_data(made[0], of);
    if (options.preferredAtStart != 0) {
      wp_fractional_scale_v1_send_preferred_scale(made[0], options.preferredAtStart);
    }
  }
}

void ScalingCompositor::State::Commit(Surface& surface) {
  surface.scale = surface.pendingScale;
  surface.destination = surface.pendingDestination;
  std::copy_n(surface.pendingMin, 2, surface.min);
  std::copy_n(surface.pendingMax, 2, surface.max);
  surface.geometry = surface.pendingGeometry;
  std::vector<std::pair<std::int32_t, std::int32_t>> subsurfacePositions;
  for (Surface& child : surfaces) {
    if (child.parent != &surface || child.subsurface == nullptr) continue;
    child.position = child.pendingPosition;
    subsurfacePositions.push_back(child.position);
  }
  if (surface.xdgSurface != nullptr && !surface.configured) {
    // The first commit of a toplevel carries no buffer: the configure answers it.
    surface.configured = true;
    wl_array states;
    wl_array_init(&states);
    if (surface.toplevel != nullptr) xdg_toplevel_send_configure(surface.toplevel, 0, 0, &states);
    wl_array_release(&states);
    xdg_surface_send_configure(surface.xdgSurface, ++serial);
    return;
  }
  if (!std::exchange(surface.attached, false) || surface.pendingBuffer == nullptr) return;
  wl_resource* buffer = std::exchange(surface.pendingBuffer, nullptr);
  CommittedBuffer record{.surfaceId = wl_resource_get_id(surface.resource),
                         .appId = surface.appId,
                         .subsurface = surface.subsurface != nullptr,
                         .bufferScale = surface.scale,
                         .destination = surface.destination,
                         .minWidth = surface.min[0],
                         .minHeight = surface.min[1],
                         .maxWidth = surface.max[0],
                         .maxHeight = surface.max[1],
                         .windowGeometry = surface.geometry,
                         .subsurfacePositions = std::move(subsurfacePositions),
                         .pixels = {}};
  record.pixels = PixelsOf(buffer, record.width, record.height);
  HeldBuffer& hold = held.emplace_back();
  hold.buffer = buffer;
  hold.committed = record.pixels;
  hold.releaseAt = Clock::now() + options.hold;
  hold.destroyed.notify = [](wl_listener* listener, void*) {
    HeldBuffer* gone = wl_container_of(listener, gone, destroyed);
    gone->buffer = nullptr;
    wl_list_remove(&listener->link);
  };
  wl_resource_add_destroy_listener(buffer, &hold.destroyed);
  {
    std::lock_guard lock(mutex);
    // The surface's commit beyond the newest few lets its pixels go.
    std::size_t newer = 0;
    for (auto it = commits.rbegin(); it != commits.rend(); ++it) {
      if (it->surfaceId != record.surfaceId) continue;
      if (++newer == KeptPixels) {
        it->pixels.clear();
        break;
      }
    }
    commits.push_back(std::move(record));
  }
  if (!surface.shown) {
    surface.shown = true;
    Enter(surface, options.enterOutput);
    if (options.preferredOnEnter != 0 && surface.fractional != nullptr) {
      wp_fractional_scale_v1_send_preferred_scale(surface.fractional, options.preferredOnEnter);
    }
  }
  ReleaseDue(false);
}

void ScalingCompositor::State::Enter(Surface& surface, std::size_t output) {
  if (surface.resource == nullptr) return;
  if (surface.output && outputs[*surface.output] != nullptr) {
    wl_surface_send_leave(surface.resource, outputs[*surface.output]);
  }
  surface.output = output;
  if (output < outputs.size() && outputs[output] != nullptr) {
    wl_surface_send_enter(surface.resource, outputs[output]);
  }
}

void ScalingCompositor::State::ReleaseDue(bool all) {
  const Clock::time_point now = Clock::now();
  for (auto it = held.begin(); it != held.end();) {
    if (it->buffer != nullptr && !all && it->releaseAt > now) {
      ++it;
      continue;
    }
    if (it->buffer != nullptr) {
      std::int32_t width = 0, height = 0;
      if (PixelsOf(it->buffer, width, height) != it->committed) {
        std::lock_guard lock(mutex);
        ++writtenWhileHeld;
      }
      wl_list_remove(&it->destroyed.link);
      wl_buffer_send_release(it->buffer);
    }
    it = held.erase(it);
  }
}

ScalingCompositor::ScalingCompositor(ScalingCompositorOptions options)
    : state_(std::make_unique<State>(std::move(options))) {
  State& state = *state_;
  wl_display_init_shm(state.display);
  const auto global = [&state](const wl_interface* interface, int version,
                               wl_global_bind_func_t bind, void* data) {
    wl_global_create(state.display, interface, version, data != nullptr ? data : &state, bind);
  };
  // Binding a global makes a resource whose requests Dispatch handles.
  static constexpr auto Bound = [](wl_client* client, void* data, std::uint32_t version,
                                   std::uint32_t id, const wl_interface* interface) {
    wl_resource* resource = wl_resource_create(client, interface, static_cast<int>(version), id);
    wl_resource_set_dispatcher(resource, State::Dispatch, data, nullptr, nullptr);
    return resource;
  };
  global(&wl_compositor_interface, 4,
         [](wl_client* c, void* d, std::uint32_t v, std::uint32_t id) {
           Bound(c, d, v, id, &wl_compositor_interface);
         },
         nullptr);
  global(&xdg_wm_base_interface, 1,
         [](wl_client* c, void* d, std::uint32_t v, std::uint32_t id) {
           Bound(c, d, v, id, &xdg_wm_base_interface);
         },
         nullptr);
  if (state.options.viewporter) {
    global(&wp_viewporter_interface, 1,
           [](wl_client* c, void* d, std::uint32_t v, std::uint32_t id) {
             Bound(c, d, v, id, &wp_viewporter_interface);
           },
           nullptr);
  }
  if (state.options.subcompositor) {
    global(&wl_subcompositor_interface, 1,
           [](wl_client* c, void* d, std::uint32_t v, std::uint32_t id) {
             Bound(c, d, v, id, &wl_subcompositor_interface);
           },
           nullptr);
  }
  if (state.options.fractionalScale) {
    global(&wp_fractional_scale_manager_v1_interface, 1,
           [](wl_client* c, void* d, std::uint32_t v, std::uint32_t id) {
             Bound(c, d, v, id, &wp_fractional_scale_manager_v1_interface);
           },
           nullptr);
  }
  state.outputs.assign(state.options.outputScales.size(), nullptr);
  // Each output's global carries its index.
  for (std::size_t i = 0; i < state.options.outputScales.size(); ++i) {
    OutputGlobal& data = state.outputGlobals.emplace_back(OutputGlobal{&state, i});
    wl_global_create(state.display, &wl_output_interface, 2, &data,
                     [](wl_client* client, void* d, std::uint32_t version, std::uint32_t id) {
                       auto& output = *static_cast<OutputGlobal*>(d);
                       wl_resource* resource =
                           Bound(client, output.state, version, id, &wl_output_interface);
                       output.state->outputs[output.index] = resource;
                       wl_output_send_geometry(resource, 0, 0, 300, 200,
                                               WL_OUTPUT_SUBPIXEL_UNKNOWN, "test", "output",
                                               WL_OUTPUT_TRANSFORM_NORMAL);
                       wl_output_send_mode(resource, WL_OUTPUT_MODE_CURRENT, 1920, 1080, 60000);
                       wl_output_send_scale(resource,
                                            output.state->options.outputScales[output.index]);
                       wl_output_send_done(resource);
                     });
  }
  int ends[2];
  socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends);
  state.clientEnd = ends[1];
  wl_client_create(state.display, ends[0]);
  state.thread = std::thread([&state] {
    wl_event_loop* loop = wl_display_get_event_loop(state.display);
    while (!state.stop) {
      wl_event_loop_dispatch(loop, 10);
      std::vector<std::function<void()>> asked;
      {
        std::lock_guard lock(state.mutex);
        asked.swap(state.asked);
      }
      for (const auto& task : asked) task();
      state.ReleaseDue(false);
      wl_display_flush_clients(state.display);
    }
  });
}

ScalingCompositor::~ScalingCompositor() {
  State& state = *state_;
  state.stop = true;
  state.thread.join();
  for (HeldBuffer& hold : state.held) {
    if (hold.buffer != nullptr) wl_list_remove(&hold.destroyed.link);
  }
  state.held.clear();
  wl_display_destroy_clients(state.display);
  wl_display_destroy(state.display);
  close(state.clientEnd);
}

int ScalingCompositor::ClientEnd() const { return state_->clientEnd; }

std::vector<CommittedBuffer> ScalingCompositor::Commits() const {
  std::lock_guard lock(state_->mutex);
  return state_->commits;
}

int ScalingCompositor::WrittenWhileHeld() const {
  std::lock_guard lock(state_->mutex);
  return state_->writtenWhileHeld;
}

void ScalingCompositor::SendPreferredScale(std::uint32_t scale) {
  std::lock_guard lock(state_->mutex);
  state_->asked.push_back([this, scale] {
    for (Surface& surface : state_->surfaces) {
      if (surface.fractional != nullptr && surface.resource != nullptr) {
        wp_fractional_scale_v1_send_preferred_scale(surface.fractional, scale);
      }
    }
  });
}

void ScalingCompositor::MoveToOutput(std::size_t output) {
  std::lock_guard lock(state_->mutex);
  state_->asked.push_back([this, output] {
    for (Surface& surface : state_->surfaces) {
      if (surface.shown) state_->Enter(surface, output);
    }
  });
}

void ScalingCompositor::SetOutputScale(std::size_t output, std::int32_t scale) {
  std::lock_guard lock(state_->mutex);
  state_->asked.push_back([this, output, scale] {
    if (wl_resource* resource = state_->outputs[output]) {
      wl_output_send_scale(resource, scale);
      wl_output_send_done(resource);
    }
  });
}

}  // namespace e2e
