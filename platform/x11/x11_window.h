#pragma once
// The main window on X11: a fixed-size top-level window on the chosen
// visual, described to the window manager before it is mapped, with the
// background colour as the server's own background so that it shows before
// the first frame. Frames are put from the bitmap's lent shared memory
// without a copy where the bitmap's pixels live there; otherwise they are
// copied into the window's picture and put from shared memory of its own,
// or through the connection in pieces within the server's request length,
// converted where the visual's pixels differ from the picture's. Internal
// to the X11 backend.
//
// Shown at a scale S above 1, the window is S times its logical place and
// size on the screen, its picture is in device pixels, and every copy is
// enlarged into it as it is made (EnlargeIntoBgrx): no lent pixels are put
// as they are.

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/bgrx_image.h"
#include "platform/core/scale.h"
#include "platform/posix/cp932_iconv.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_pointer_and_place.h"
#include "platform/x11/x11_shared_image.h"
#include "platform/x11/x11_window_properties.h"

namespace platform {

class X11Window;

// What the backend and its main window share.
struct X11SharedState {
  explicit X11SharedState(std::shared_ptr<X11Connection> c) : connection(std::move(c)) {}
  std::shared_ptr<X11Connection> connection;
  X11Window* mainWindow = nullptr;  // while it exists; the window sets and clears it
  std::string applicationTitle;     // UTF-8: the name a task bar shows
};

// What the window manager is told of the main window shown at `scale`.
X11WindowManagerHints MainWindowHints(const X11Atoms& atoms, const WindowDescription& description,
                                      Scale scale);

// How many rows of rowBytes each fit in one PutImage request of at most
// maximumRequestBytes, the request's own header included; at least one.
std::int32_t RowsPerPut(std::size_t maximumRequestBytes, std::size_t rowBytes);
// How many of `width` pixels of bytesPerPixel each, their row padded to 32
// bits, fit in one PutImage request of at most maximumRequestBytes: all of
// them where a whole row fits, else the widest piece that does; at least one.
std::int32_t ColumnsPerPut(std::size_t maximumRequestBytes, std::size_t bytesPerPixel,
                           std::int32_t width);

class X11Window final : public NativeWindow {
 public:
  X11Window(std::shared_ptr<X11SharedState> shared, const WindowDescription& description,
            Scale scale);
  ~X11Window() override;
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  Rect OuterRect() override { return pointerAndPlace_.OuterRect(); }
  void SetTitle(std::string_view cp932) override;
  void CopyToClient(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    const BitmapHandle& source, std::int32_t sourceX,
                    std::int32_t sourceY) override;

  xcb_window_t Id() const { return window_; }
  Scale GetScale() const { return scale_; }
  // The client area's size on the screen, in device pixels.
  std::int32_t ClientWidth() const { return width_; }
  std::int32_t ClientHeight() const { return height_; }
  X11PointerAndPlace& PointerAndPlace() { return pointerAndPlace_; }
  // The application title as the name a task bar shows for the window.
  void SetTaskBarName(std::string_view utf8);
  // Puts again what the window last showed, as after an exposure; for a
  // loop that must not run the program's handlers.
  void Repaint();
  // What the window shows, as the picture's bytes (fourth byte 0), in
  // device pixels: for the backend's probes.
  std::vector<std::uint8_t> Shown() const;

 private:
  // What the window last showed: the window's own picture, or a part of a
  // lent image.
  struct LentPut {
    std::shared_ptr<X11SharedImage> image;
    std::int32_t imageWidth = 0, imageHeight = 0;
    CopyRegion region;
  };
  X11PutTarget Target() const;
  // The window's own picture, shared with the server or not; made, filled
  // with the background, at the first need.
  BgrxView Picture();
  void PutOwn(const CopyRegion& region);
  void PutThroughConnection(const CopyRegion& region);

  std::shared_ptr<X11SharedState> backendShared_;
  std::shared_ptr<X11Connection> connection_;
  Scale scale_;
  std::int32_t width_;  // the client area in device pixels
  std::int32_t height_;
  xcb_window_t window_;
  xcb_gcontext_t gc_;
  X11PointerAndPlace pointerAndPlace_;
  Colour background_;  // a plain RGB colour value
  // The window's own picture: in memory shared with the server where it
  // takes the picture's bytes as they are and shares memory, else here.
  std::shared_ptr<X11SharedImage> shared_;
  std::optional<BgrxImage> kept_;
  std::vector<std::uint8_t> staging_;  // a piece of the picture on its way
  std::optional<LentPut> lentShown_;
  IconvConverter titleText_ = Cp932ToUtf8Converter();  // opened once for every tick's title
};

}  // namespace platform
