#include "platform/wayland/wayland_frame_buffers.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/wayland/wayland_drawing.h"

namespace platform {

namespace {

// Two buffers let one frame be written while the compositor reads the
// last; a third covers a compositor that holds two.
constexpr std::size_t MaxBuffers = 3;

bool IsEmpty(const Rect& r) { return r.Left >= r.Right || r.Top >= r.Bottom; }

bool Covers(const Rect& outer, const Rect& inner) {
  return IsEmpty(inner) || (outer.Left <= inner.Left && outer.Top <= inner.Top &&
                            outer.Right >= inner.Right && outer.Bottom >= inner.Bottom);
}

Rect Around(const Rect& a, const Rect& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return Rect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
              std::max(a.Bottom, b.Bottom)};
}

constexpr Rect Nothing{0, 0, 0, 0};

}  // namespace

BgrxView WaylandFrameBuffers::Slot::View() {
  return BgrxView{buffer ? buffer->Data() : own->Data(), size.Width, size.Height, OpaqueX};
}

WaylandFrameBuffers::WaylandFrameBuffers(wl_shm* shm, DeviceSize size, Colour background)
    : shm_(shm), size_(size), background_(background) {}

void WaylandFrameBuffers::Resize(DeviceSize size) {
  size_ = size;
  latest_ = nullptr;
  waiting_ = false;
  // The program's own picture and the released buffers go now; the rest
  // once released (FreeSlot).
  std::erase_if(slots_, [](const auto& slot) { return slot->Writable(); });
}

WaylandFrameBuffers::Slot& WaylandFrameBuffers::Add(std::unique_ptr<Slot> slot) {
  slot->size = size_;
  const BgrxView view = slot->View();
  // The memfd starts as zeros; a picture before the first frame is the
  // background, later it differs from the latest frame everywhere.
  if (latest_ == nullptr) {
    if (slot->buffer) FillBgrx(view, background_);
  } else {
    slot->stale = Rect{0, 0, size_.Width, size_.Height};
  }
  slots_.push_back(std::move(slot));
  return *slots_.back();
}

WaylandFrameBuffers::Slot* WaylandFrameBuffers::FreeSlot() {
  std::erase_if(slots_, [this](const auto& slot) {
    return slot->size != size_ && slot->Writable();
  });
  if (latest_ != nullptr && latest_->buffer && latest_->Writable()) return latest_;
  std::size_t buffers = 0;
  for (const auto& slot : slots_) {
    if (!slot->buffer || slot->size != size_) continue;
    ++buffers;
    if (slot->Writable()) return slot.get();
  }
  if (buffers >= MaxBuffers) return nullptr;
  auto slot = std::make_unique<Slot>();
  slot->buffer = std::make_unique<WaylandShmBuffer>(shm_, size_.Width, size_.Height);
  return &Add(std::move(slot));
}

void WaylandFrameBuffers::BringUpToDate(Slot& slot, const Rect& keep) {
  if (&slot == latest_ || latest_ == nullptr || Covers(keep, slot.stale)) {
    slot.stale = Nothing;
    return;
  }
  const BgrxView from = latest_->View(), to = slot.View();
  const Rect& r = slot.stale;
  const std::size_t stride = std::size_t{4} * static_cast<std::size_t>(size_.Width);
  const std::size_t rowBytes = std::size_t{4} * static_cast<std::size_t>(r.Right - r.Left);
  for (std::int32_t row = r.Top; row < r.Bottom; ++row) {
    const std::size_t at = static_cast<std::size_t>(row) * stride + std::size_t{4} * r.Left;
    std::memcpy(to.Pixels + at, from.Pixels + at, rowBytes);
  }
  slot.stale = Nothing;
}

BgrxView WaylandFrameBuffers::BeginWrite(const Rect& region) {
  Slot* slot = FreeSlot();
  if (slot == nullptr) {
    // Every buffer held: the program's own picture takes the frame.
    const auto own = std::find_if(slots_.begin(), slots_.end(),
                                  [](const auto& s) { return !s->buffer; });
    if (own != slots_.end()) {
      slot = own->get();
    } else {
      auto picture = std::make_unique<Slot>();
      picture->own.emplace(size_.Width, size_.Height, background_);
      picture->size = size_;
      slot = &Add(std::move(picture));
    }
  }
  BringUpToDate(*slot, region);
  // Until it is written, the region may still differ from the latest frame.
  slot->stale = region;
  writing_ = slot;
  return slot->View();
}

void WaylandFrameBuffers::Written(const Rect& region) {
  for (const auto& slot : slots_) {
    if (slot.get() != writing_) slot->stale = Around(slot->stale, region);
  }
  writing_->stale = Nothing;
  latest_ = std::exchange(writing_, nullptr);
  waiting_ = true;
}

WaylandShmBuffer* WaylandFrameBuffers::TakeWaiting() {
  if (!waiting_) return nullptr;
  Slot* slot = FreeSlot();
  if (slot == nullptr) return nullptr;
  BringUpToDate(*slot, Nothing);
  latest_ = slot;
  waiting_ = false;
  return slot->buffer.get();
}

}  // namespace platform
