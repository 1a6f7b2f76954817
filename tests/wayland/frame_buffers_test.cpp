// The main window's frames in wl_shm buffers (wayland_frame_buffers.h),
// driven as the window drives them, on the scaling compositor of the
// tests' own: copies of part of the picture land in a buffer that may hold
// an older frame, and every buffer committed must hold the whole latest
// frame; a buffer the compositor holds is never written, and while it holds
// all of them the frame waits for a release.

#include <gtest/gtest.h>
#include <wayland-client.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/core/bgrx_image.h"
#include "platform/wayland/wayland_frame_buffers.h"
#include "tests/wayland/scaling_compositor.h"

namespace e2e {

namespace {

using namespace std::chrono_literals;
using platform::BgrxImage;
using platform::BgrxView;
using platform::Rect;
using platform::WaylandFrameBuffers;
using platform::WaylandShmBuffer;

constexpr int Width = 16, Height = 12;
constexpr platform::Colour Background = 0x00402010;

// A client of the compositor with its shm and one surface, as the window's.
class Client {
 public:
  explicit Client(const ScalingCompositor& compositor)
      : display_(wl_display_connect_to_fd(compositor.ClientEnd())) {
    static const wl_registry_listener listener{
        .global =
            [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t) {
              auto& self = *static_cast<Client*>(data);
              if (std::strcmp(interface, wl_shm_interface.name) == 0) {
                self.shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
              } else if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
                self.compositor_ = static_cast<wl_compositor*>(
                    wl_registry_bind(registry, name, &wl_compositor_interface, 4));
              }
            },
        .global_remove = [](void*, wl_registry*, std::uint32_t) {}};
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &listener, this);
    wl_display_roundtrip(display_);
    surface_ = wl_compositor_create_surface(compositor_);
  }
  ~Client() {
    wl_surface_destroy(surface_);
    wl_compositor_destroy(compositor_);
    wl_shm_destroy(shm_);
    wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
  }

  wl_shm* Shm() const { return shm_; }
  // Takes what the compositor has sent, a release among it.
  void Wait() {
    std::this_thread::sleep_for(10ms);
    wl_display_roundtrip(display_);
  }
  // Shows `buffer` as the window does, and waits until the compositor has
  // it (and released it, where it holds none).
  void Show(WaylandShmBuffer& buffer) {
    wl_surface_attach(surface_, buffer.Buffer(), 0, 0);
    wl_surface_damage_buffer(surface_, 0, 0, Width, Height);
    wl_surface_commit(surface_);
    buffer.MarkAttached();
    wl_display_roundtrip(display_);
    // The release comes from the compositor's loop after the commit.
    std::this_thread::sleep_for(30ms);
    wl_display_roundtrip(display_);
  }

 private:
  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_surface* surface_ = nullptr;
};

// Writes `colour` over `region` of the next frame, and of the model.
void Write(WaylandFrameBuffers& frames, BgrxImage& model, const Rect& region,
           platform::Colour colour) {
  const BgrxView view = frames.BeginWrite(region);
  for (BgrxView target : {view, BgrxView{model.Data(), Width, Height}}) {
    for (int y = region.Top; y < region.Bottom; ++y) {
      for (int x = region.Left; x < region.Right; ++x) {
        std::uint8_t* p = target.Pixels + (y * Width + x) * 4;
        p[0] = platform::BlueOf(colour), p[1] = platform::GreenOf(colour);
        p[2] = platform::RedOf(colour), p[3] = 0;
      }
    }
  }
  frames.Written(region);
}

// The regions the frames are written in, as a repaint may copy them: the
// whole, then parts here and there, overlapping and not.
const Rect Regions[] = {{0, 0, Width, Height}, {2, 1, 6, 4},   {10, 8, 16, 12}, {0, 5, 16, 7},
                        {4, 0, 5, 12},         {3, 3, 9, 9},   {15, 0, 16, 1},  {0, 0, 8, 6},
                        {7, 7, 12, 10},        {1, 10, 3, 12}, {0, 0, Width, Height}};

TEST(waylandFrameBuffers, EveryBufferShownHoldsTheWholeLatestFrame) {
  // Released at once (the latest frame's buffer written again), after
  // about one frame (an older buffer brought up to date by the parts it
  // missed), after about four (the frame waiting in the program's own
  // picture for a release), and never.
  constexpr auto Never = 10000ms;
  for (const auto hold : {0ms, 45ms, 130ms, Never}) {
    SCOPED_TRACE("buffers held " + std::to_string(hold.count()) + " ms");
    ScalingCompositor compositor({.hold = hold});
    Client client(compositor);
    WaylandFrameBuffers frames(client.Shm(), {Width, Height}, Background);
    BgrxImage model(Width, Height, Background);
    std::vector<WaylandShmBuffer*> shown;
    std::vector<std::uint8_t> lastShown;  // the model as last shown
    platform::Colour colour = 0x00102030;
    for (const Rect& region : Regions) {
      colour += 0x00030507;
      Write(frames, model, region, colour);
      WaylandShmBuffer* buffer = frames.TakeWaiting();
      if (hold == Never && shown.size() == 3) {
        // The compositor holds all three: the frame waits.
        EXPECT_EQ(buffer, nullptr);
        EXPECT_TRUE(frames.Waiting());
        continue;
      }
      for (int wait = 0; buffer == nullptr && wait < 100; ++wait) {
        EXPECT_TRUE(frames.Waiting());
        client.Wait();
        buffer = frames.TakeWaiting();
      }
      ASSERT_NE(buffer, nullptr) << "no buffer came free";
      EXPECT_FALSE(buffer->Busy());
      EXPECT_EQ(std::memcmp(buffer->Data(), model.Bytes().data(), model.Bytes().size()), 0)
          << "the buffer does not hold the latest frame";
      client.Show(*buffer);
      shown.push_back(buffer);
      lastShown = model.Bytes();
    }
    const std::vector<CommittedBuffer> commits = compositor.Commits();
    ASSERT_FALSE(commits.empty());
    EXPECT_TRUE(commits.back().pixels == lastShown)
        << "the compositor did not get the frame the buffer held when shown";
    EXPECT_EQ(compositor.WrittenWhileHeld(), 0);
    EXPECT_EQ(commits.size(), hold == Never ? 3u : std::size(Regions));
  }
}

}  // namespace
}  // namespace e2e
