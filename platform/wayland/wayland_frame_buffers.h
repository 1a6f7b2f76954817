#pragma once
// The main window's frames, each written straight into a wl_shm buffer
// that the compositor has released: one copy from the program's bitmap to
// what the compositor reads. A copy that covers part of the client area
// lands in a buffer that may hold an older frame, so the buffer is first
// brought up to date from the latest frame where it differs from it (each
// buffer keeps the rectangle around what changed since it was written).
// A buffer the compositor holds is never written: while it holds all of
// them, a frame is written into a picture of the program's own and waits
// there for the next release. Internal to the Wayland backend.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/bgrx_image.h"
#include "platform/core/colour.h"
#include "platform/core/coordinate_spaces.h"
#include "platform/core/geometry.h"
#include "platform/wayland/wayland_shm_buffer.h"

struct wl_shm;

namespace platform {

class WaylandFrameBuffers {
 public:
  // Frames of `size` device pixels, the first all `background`, waiting
  // to be shown.
  WaylandFrameBuffers(wl_shm* shm, DeviceSize size, Colour background);
  WaylandFrameBuffers(const WaylandFrameBuffers&) = delete;
  WaylandFrameBuffers& operator=(const WaylandFrameBuffers&) = delete;

  DeviceSize Size() const { return size_; }
  // Frames of another size from now on, all `background` until written;
  // nothing waits to be shown. Buffers of the old size that the compositor
  // holds are let go once it releases them.
  void Resize(DeviceSize size);

  // Where to write `region` (device pixels) of the next frame: every pixel
  // outside it already the latest frame's. Then Written with the same
  // region, once it is written.
  BgrxView BeginWrite(const Rect& region);
  void Written(const Rect& region);

  // The latest frame in a buffer that the compositor does not hold, where
  // it has not been shown yet and there is such a buffer; the caller
  // attaches and commits it. Nothing otherwise: it still waits, or nothing
  // does.
  WaylandShmBuffer* TakeWaiting();
  bool Waiting() const { return waiting_; }

 private:
  // A picture the frames are written into: a buffer's, or the program's own.
  struct Slot {
    std::unique_ptr<WaylandShmBuffer> buffer;  // none for the program's own picture
    std::optional<BgrxImage> own;
    DeviceSize size{0, 0};
    Rect stale{0, 0, 0, 0};  // around what differs from the latest frame
    BgrxView View();
    bool Writable() const { return !buffer || !buffer->Busy(); }
  };

  Slot* FreeSlot();
  Slot& Add(std::unique_ptr<Slot> slot);
  // Copies into `slot` what it lacks of the latest frame, but what `keep`
  // covers (about to be written).
  void BringUpToDate(Slot& slot, const Rect& keep);

  wl_shm* shm_;
  DeviceSize size_;
  Colour background_;
  std::vector<std::unique_ptr<Slot>> slots_;  // buffers, then at most one own picture
  Slot* latest_ = nullptr;  // where the latest frame is whole; none before one is written
  Slot* writing_ = nullptr;
  bool waiting_ = true;
};

}  // namespace platform
