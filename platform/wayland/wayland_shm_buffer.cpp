#include "platform/wayland/wayland_shm_buffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/core/error.h"

namespace platform {

namespace {

[[noreturn]] void Fail(const char* what) {
  throw PlatformError(ErrorGenFailure, std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

WaylandShmBuffer::WaylandShmBuffer(wl_shm* shm, std::int32_t width, std::int32_t height)
    : bytes_(std::size_t{4} * static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
  const int fd = memfd_create("kibra-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) Fail("memfd_create");
  if (ftruncate(fd, static_cast<off_t>(bytes_)) != 0) {
    close(fd);
    Fail("ftruncate");
  }
  // The compositor may trust the size: it can no longer shrink under it.
  fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK);
  memory_ = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory_ == MAP_FAILED) {
    memory_ = nullptr;
    close(fd);
    Fail("mmap");
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes_));
  buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, 4 * width, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  static const wl_buffer_listener listener{.release = &WaylandShmBuffer::Released};
  wl_buffer_add_listener(buffer_, &listener, this);
}

WaylandShmBuffer::~WaylandShmBuffer() {
  if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
  if (memory_ != nullptr) munmap(memory_, bytes_);
}

void WaylandShmBuffer::Released(void* data, wl_buffer*) {
  static_cast<WaylandShmBuffer*>(data)->busy_ = false;
}

}  // namespace platform
