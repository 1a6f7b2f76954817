#pragma once
// The client area's picture in memory shared with the X server, put on the
// window straight from there: the frame is copied once, into the picture,
// and the put costs no copy through the connection and waits for no answer.
// Made only where the server is on this machine and the window's pixels
// are 32-bit B, G, R, X as the picture's (a 24-bit TrueColor or DirectColor
// visual); else
// the window presents through SDL's surface.
//
// The server reads the picture while it carries out the put, so the
// picture is written again only once the server is known to be past it:
// an answer to any later request shows that, and when none has come yet
// the picture waits for one round trip. Internal to the SDL backend.

#include <cstdint>
#include <memory>

#include "platform/core/bgrx_image.h"

struct _XDisplay;

namespace platform {

class X11SharedPicture {
 public:
  // Nothing where shared memory or the window's pixel layout does not fit.
  static std::unique_ptr<X11SharedPicture> Create(_XDisplay* display, unsigned long window,
                                                  std::int32_t width, std::int32_t height);
  ~X11SharedPicture();
  X11SharedPicture(const X11SharedPicture&) = delete;
  X11SharedPicture& operator=(const X11SharedPicture&) = delete;

  // The picture, to be written: `answered` is the sequence number of the
  // latest answer the connection has had from the server.
  BgrxView Pixels(unsigned int answered);
  // What the picture holds now, to be read.
  const std::uint8_t* Shown() const { return pixels_; }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  // Puts the whole picture on the window and sends it off.
  void Put();

 private:
  X11SharedPicture(_XDisplay* display, unsigned long window, std::int32_t width,
                   std::int32_t height, std::uint8_t depth);

  _XDisplay* display_;
  std::uint32_t window_;
  std::int32_t width_;
  std::int32_t height_;
  std::uint8_t depth_;
  int segmentId_ = -1;
  std::uint8_t* pixels_ = nullptr;
  std::uint32_t segment_ = 0;  // the server's name for the segment, once attached
  std::uint32_t gc_ = 0;
  bool putPending_ = false;
  unsigned int putSequence_ = 0;
};

}  // namespace platform
