#include "platform/sdl/x11_shared_picture.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <bit>
#include <cstdlib>
#include <memory>

namespace platform {

namespace {

template <class Reply>
struct FreeReply {
  void operator()(Reply* reply) const { std::free(reply); }
};
template <class Reply>
using ReplyHandle = std::unique_ptr<Reply, FreeReply<Reply>>;

// The window's depth when its pixels are 32-bit words of 0x00RRGGBB in the
// picture's byte order; 0 when they are not. A DirectColor visual counts:
// SDL gives its windows one where it can, with a colour map that passes
// each value through as it is, and its own surface puts the same bytes.
std::uint8_t MatchingDepth(xcb_connection_t* connection, std::uint32_t window) {
  const ReplyHandle<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, window), nullptr));
  if (!attributes) return 0;
  const xcb_setup_t* setup = xcb_get_setup(connection);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST ||
      std::endian::native != std::endian::little) {
    return 0;
  }
  for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup); screen.rem != 0;
       xcb_screen_next(&screen)) {
    for (xcb_depth_iterator_t depth = xcb_screen_allowed_depths_iterator(screen.data);
         depth.rem != 0; xcb_depth_next(&depth)) {
      for (xcb_visualtype_iterator_t visual = xcb_depth_visuals_iterator(depth.data);
           visual.rem != 0; xcb_visualtype_next(&visual)) {
        const xcb_visualtype_t& type = *visual.data;
        if (type.visual_id != attributes->visual) continue;
        const bool bgrx = (type._class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                           type._class == XCB_VISUAL_CLASS_DIRECT_COLOR) &&
                          type.red_mask == 0xFF0000 && type.green_mask == 0xFF00 &&
                          type.blue_mask == 0xFF && depth.data->depth == 24;
        return bgrx ? depth.data->depth : 0;
      }
    }
  }
  return 0;
}

// Whether an image of `depth` is laid out with 32 bits a pixel and rows
// without padding.
bool FourBytesAPixel(xcb_connection_t* connection, std::uint8_t depth) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  for (xcb_format_iterator_t format = xcb_setup_pixmap_formats_iterator(setup); format.rem != 0;
       xcb_format_next(&format)) {
    if (format.data->depth == depth) {
      return format.data->bits_per_pixel == 32 && format.data->scanline_pad == 32;
    }
  }
  return false;
}

}  // namespace

std::unique_ptr<X11SharedPicture> X11SharedPicture::Create(_XDisplay* display,
                                                           unsigned long window,
                                                           std::int32_t width,
                                                           std::int32_t height) {
  xcb_connection_t* connection = XGetXCBConnection(display);
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
  if (shm == nullptr || shm->present == 0) return nullptr;
  const std::uint8_t depth = MatchingDepth(connection, static_cast<std::uint32_t>(window));
  if (depth == 0 || !FourBytesAPixel(connection, depth)) return nullptr;
  std::unique_ptr<X11SharedPicture> picture(
      new X11SharedPicture(display, window, width, height, depth));
  return picture->segment_ != 0 ? std::move(picture) : nullptr;
}

X11SharedPicture::X11SharedPicture(_XDisplay* display, unsigned long window, std::int32_t width,
                                   std::int32_t height, std::uint8_t depth)
    : display_(display),
      window_(static_cast<std::uint32_t>(window)),
      width_(width),
      height_(height),
      depth_(depth) {
  xcb_connection_t* connection = XGetXCBConnection(display_);
  const std::size_t bytes = std::size_t{4} * static_cast<std::size_t>(width_) *
                            static_cast<std::size_t>(height_);
  segmentId_ = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (segmentId_ < 0) return;
  void* address = shmat(segmentId_, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) return;
  pixels_ = static_cast<std::uint8_t*>(address);
  // A server on another machine cannot attach the segment: one round trip
  // tells.
  const std::uint32_t segment = xcb_generate_id(connection);
  const xcb_void_cookie_t attached =
      xcb_shm_attach_checked(connection, segment, static_cast<std::uint32_t>(segmentId_), 0);
  if (xcb_generic_error_t* error = xcb_request_check(connection, attached)) {
    std::free(error);
    return;
  }
  segment_ = segment;
  // Attached, the segment lives until both sides let go of it, even if this
  // process ends without a word.
  shmctl(segmentId_, IPC_RMID, nullptr);
  segmentId_ = -1;
  gc_ = xcb_generate_id(connection);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(connection, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

X11SharedPicture::~X11SharedPicture() {
  xcb_connection_t* connection = XGetXCBConnection(display_);
  if (gc_ != 0) xcb_free_gc(connection, gc_);
  if (segment_ != 0) {
    xcb_shm_detach(connection, segment_);
    // The server reads the segment until it has carried out the detach.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  }
  if (pixels_ != nullptr) shmdt(pixels_);
  if (segmentId_ >= 0) shmctl(segmentId_, IPC_RMID, nullptr);
}

BgrxView X11SharedPicture::Pixels(unsigned int answered) {
  if (putPending_) {
    const bool past = static_cast<int>(answered - putSequence_) > 0 ||
                      static_cast<int>(static_cast<unsigned int>(LastKnownRequestProcessed(display_)) -
                                       putSequence_) >= 0;
    if (!past) XSync(display_, False);
    putPending_ = false;
  }
  return BgrxView{pixels_, width_, height_};
}

void X11SharedPicture::Put() {
  xcb_connection_t* connection = XGetXCBConnection(display_);
  const auto width = static_cast<std::uint16_t>(width_);
  const auto height = static_cast<std::uint16_t>(height_);
  const xcb_void_cookie_t put =
      xcb_shm_put_image(connection, window_, gc_, width, height, 0, 0, width, height, 0, 0, depth_,
                        XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
  putPending_ = true;
  putSequence_ = put.sequence;
  xcb_flush(connection);
}

}  // namespace platform
