#include "platform/x11/x11_shared_image.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xcb/shm.h>

#include <csignal>
#include <utility>

namespace platform {

std::shared_ptr<X11SharedImage> X11SharedImage::Create(std::shared_ptr<X11Connection> connection,
                                                       std::size_t bytes) {
  if (!connection->SharesMemory() || bytes == 0) return nullptr;
  // Under a limit on the size of files below the picture's, growing the
  // memfd would end the program by SIGXFSZ; ignored, the call fails with
  // EFBIG instead, and the picture goes through the connection.
  std::signal(SIGXFSZ, SIG_IGN);
  const int descriptor = memfd_create("kibra-picture", MFD_CLOEXEC);
  if (descriptor < 0) return nullptr;
  void* mapped = MAP_FAILED;
  if (ftruncate(descriptor, static_cast<off_t>(bytes)) == 0) {
    mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
  }
  if (mapped == MAP_FAILED) {
    close(descriptor);
    return nullptr;
  }
  xcb_connection_t* c = connection->Get();
  const xcb_shm_seg_t segment = xcb_generate_id(c);
  // xcb closes the descriptor once it has sent it; the mapping keeps the
  // memory. The answer tells whether the server could map it too (it
  // cannot across machines, or where it is refused).
  const xcb_void_cookie_t attached = xcb_shm_attach_fd_checked(c, segment, descriptor, 0);
  if (const X11Reply<xcb_generic_error_t> error{xcb_request_check(c, attached)}) {
    munmap(mapped, bytes);
    connection->StopSharingMemory();
    return nullptr;
  }
  connection->EndIfLost();
  return std::shared_ptr<X11SharedImage>(
      new X11SharedImage(std::move(connection), static_cast<std::uint8_t*>(mapped), bytes, segment));
}

X11SharedImage::X11SharedImage(std::shared_ptr<X11Connection> connection, std::uint8_t* data,
                               std::size_t bytes, xcb_shm_seg_t segment)
    : connection_(std::move(connection)), data_(data), bytes_(bytes), segment_(segment) {}

X11SharedImage::~X11SharedImage() {
  // The server may read the memory until it has carried out the detach; our
  // mapping may go at once, the server keeps its own.
  if (xcb_connection_has_error(connection_->Get()) == 0) {
    xcb_shm_detach(connection_->Get(), segment_);
    xcb_flush(connection_->Get());
  }
  munmap(data_, bytes_);
}

void X11SharedImage::Put(const X11PutTarget& target, std::int32_t imageWidth,
                         std::int32_t imageHeight, std::int32_t sourceX, std::int32_t sourceY,
                         std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y) {
  const auto u16 = [](std::int32_t v) { return static_cast<std::uint16_t>(v); };
  const auto s16 = [](std::int32_t v) { return static_cast<std::int16_t>(v); };
  // No completion event: it would wake the loop once more a tick, while
  // the next tick's pointer answers show the server past the put anyway.
  const xcb_void_cookie_t put = xcb_shm_put_image(
      connection_->Get(), target.Window, target.Context, u16(imageWidth), u16(imageHeight),
      u16(sourceX), u16(sourceY), u16(width), u16(height), s16(x), s16(y), target.Depth,
      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
  pendingPut_ = put.sequence;
  connection_->Flush();
}

void X11SharedImage::AwaitWritable() {
  if (!pendingPut_) return;
  X11Connection& connection = *connection_;
  if (!connection.CarriedOut(*pendingPut_)) {
    // No answer since the put (a repaint between ticks): one round trip.
    // The server carries out requests in order, so its answer to a later
    // one shows it done with the put; events read meanwhile stay queued.
    xcb_connection_t* c = connection.Get();
    const xcb_get_input_focus_cookie_t later = xcb_get_input_focus(c);
    const X11Reply<xcb_get_input_focus_reply_t> answer(xcb_get_input_focus_reply(c, later, nullptr));
    if (!answer) connection.EndIfLost();
    connection.NoteCarriedOut(later.sequence);
  }
  pendingPut_.reset();
}

}  // namespace platform
