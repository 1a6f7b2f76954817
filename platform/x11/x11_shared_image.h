#pragma once
// Pixels in memory shared with the X server and put on a window from there
// without passing through the connection: a memfd mapped here and handed
// to the server by file descriptor (MIT-SHM 1.2). No System V segment: no
// id that could name another process's memory on the server's side, and
// nothing left behind when the program is killed, since the memory goes
// with the last descriptor and mapping.
//
// The server reads the pixels while it carries out a put, so they are
// written again only once it is known to be past it: an answer to any later
// request shows that (the server carries out one client's requests in
// order), and where none has come, one round trip. Internal to the X11
// backend.

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/pixel_storage.h"
#include "platform/x11/x11_connection.h"

namespace platform {

// Where a put goes: the window, its context and its depth.
struct X11PutTarget {
  xcb_drawable_t Window = 0;
  xcb_gcontext_t Context = 0;
  std::uint8_t Depth = 0;
};

class X11SharedImage {
 public:
  // `bytes` of shared memory; nothing where the server cannot share it,
  // from then on for the whole connection.
  static std::shared_ptr<X11SharedImage> Create(std::shared_ptr<X11Connection> connection,
                                                std::size_t bytes);
  ~X11SharedImage();
  X11SharedImage(const X11SharedImage&) = delete;
  X11SharedImage& operator=(const X11SharedImage&) = delete;

  std::uint8_t* Data() const { return data_; }
  const X11Connection& Connection() const { return *connection_; }
  // Puts width x height pixels from (sourceX, sourceY) of the image, seen
  // as rows of imageWidth pixels of 4 bytes, at (x, y) of the target, and
  // sends the request off without waiting.
  void Put(const X11PutTarget& target, std::int32_t imageWidth, std::int32_t imageHeight,
           std::int32_t sourceX, std::int32_t sourceY, std::int32_t width, std::int32_t height,
           std::int32_t x, std::int32_t y);
  // Returns once the server is past the last put: at once when it is known
  // to be (a flag check), else after one round trip.
  void AwaitWritable();

 private:
  X11SharedImage(std::shared_ptr<X11Connection> connection, std::uint8_t* data, std::size_t bytes,
                 xcb_shm_seg_t segment);

  std::shared_ptr<X11Connection> connection_;
  std::uint8_t* data_;
  std::size_t bytes_;
  xcb_shm_seg_t segment_;
  std::optional<std::uint32_t> pendingPut_;  // the sequence number of the last put
};

// A bitmap's pixels lent by the backend: a shared image of width x height
// pixels that the window puts from without a copy; its lender is the
// image's connection.
class X11LentPixels final : public PixelStorage {
 public:
  X11LentPixels(std::shared_ptr<X11SharedImage> image, std::int32_t width, std::int32_t height)
      : image_(std::move(image)) {
    MarkLent(image_->Connection().Lender(), image_->Data(), width, height);
  }
  std::uint8_t* Data() override { return image_->Data(); }
  void AwaitWritable() override { image_->AwaitWritable(); }
  const std::shared_ptr<X11SharedImage>& Image() const { return image_; }

 private:
  std::shared_ptr<X11SharedImage> image_;
};

}  // namespace platform
