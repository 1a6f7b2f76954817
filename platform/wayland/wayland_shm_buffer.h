#pragma once
// One picture the compositor reads: width x height pixels of 4 bytes
// (blue, green, red, unused: wl_shm's XRGB8888 in little-endian memory) in
// memory of a memfd that is shared with the compositor through wl_shm.
// Busy from the moment it is attached until the compositor releases it;
// only a buffer that is not busy may be written. Internal to the Wayland
// backend.

#include <cstddef>
#include <cstdint>
#include <memory>

struct wl_buffer;
struct wl_shm;

namespace platform {

class WaylandShmBuffer {
 public:
  // Raises PlatformError when the memory cannot be made or shared.
  WaylandShmBuffer(wl_shm* shm, std::int32_t width, std::int32_t height);
  ~WaylandShmBuffer();
  WaylandShmBuffer(const WaylandShmBuffer&) = delete;
  WaylandShmBuffer& operator=(const WaylandShmBuffer&) = delete;

  std::uint8_t* Data() { return static_cast<std::uint8_t*>(memory_); }
  std::size_t Bytes() const { return bytes_; }
  wl_buffer* Buffer() { return buffer_; }
  bool Busy() const { return busy_; }
  // Called as the buffer is attached to a surface and committed.
  void MarkAttached() { busy_ = true; }

 private:
  static void Released(void* data, wl_buffer* buffer);

  std::size_t bytes_ = 0;
  void* memory_ = nullptr;
  wl_buffer* buffer_ = nullptr;
  bool busy_ = false;
};

}  // namespace platform
