#pragma once
// The one connection of the program to the X server, and what is known of
// the server once it is open: the screen DISPLAY names, the visual chosen
// there, the atoms, whether pictures can be shared with the server. Opened
// by Xlib, so that Xft can draw the error box's text on it, and then handed
// to xcb, which reads every event; the backend, its windows and the
// storage it lends share it; one loop reads its events
// (platform/x11/x11_event_loop.h). Internal to the X11 backend.
//
// Any error of the server that reaches the program and is not survived by
// its caller ends it (platform/x11/x11_failure.h), as does a lost
// connection.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/pixel_storage.h"
#include "platform/x11/x11_atoms.h"
#include "platform/x11/x11_pixel_packer.h"
#include "platform/x11/x11_visual.h"

struct _XDisplay;

namespace platform {

struct FreeWithC {
  void operator()(void* data) const { std::free(data); }
};
template <class T>
using X11Reply = std::unique_ptr<T, FreeWithC>;
using X11Event = X11Reply<xcb_generic_event_t>;

class X11Connection {
 public:
  // Opens the display DISPLAY names. Raises PlatformError(ErrorNotSupported)
  // whose Text() says what is wrong and what to do when there is none, or
  // when its screen cannot show the picture.
  X11Connection();
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  xcb_connection_t* Get() const { return connection_; }
  _XDisplay* Xlib() const { return display_; }
  int ScreenNumber() const { return screenNumber_; }
  const xcb_screen_t& Screen() const { return *screen_; }
  const X11Atoms& Atoms() const { return atoms_; }
  const VisualDescription& Visual() const { return visual_; }
  // The colormap of the chosen visual: the screen's own, or one made for it.
  xcb_colormap_t Colormap() const { return colormap_; }
  const X11PixelPacker& Packer() const { return packer_; }
  // Whether the window's pixels are the picture's bytes as they are, so
  // that the picture is put without a conversion.
  bool ShowsPictureBytesAsTheyAre() const { return showsPictureBytesAsTheyAre_; }
  // Who lends the storages of pictures shared on this connection.
  const PixelLender& Lender() const { return lender_; }
  // The longest request the server takes, in bytes.
  std::size_t MaximumRequestBytes() const { return maximumRequestBytes_; }

  // Shared memory by file descriptor (MIT-SHM 1.2 on a local socket, where
  // this process may pass descriptors); false from the moment the server
  // has refused it once.
  bool SharesMemory() const { return sharesMemory_; }
  void StopSharingMemory() { sharesMemory_ = false; }

  // The sequence number of the latest request the server is known to have
  // carried out: from its answers and events.
  void NoteCarriedOut(std::uint32_t sequence);
  bool CarriedOut(std::uint32_t sequence) const {
    return static_cast<std::int32_t>(carriedOut_ - sequence) >= 0;
  }

  // The next event xcb has already read, if any; reads nothing.
  X11Event NextQueued() { return X11Event(xcb_poll_for_queued_event(connection_)); }
  // Reads what the socket holds and returns the first event, if any.
  X11Event NextFromSocket();

  // Errors of the requests from `first` to `last` (sequence numbers) are
  // survived: those of a box's windows that another client may have
  // destroyed under it.
  void Forgive(std::uint32_t first, std::uint32_t last);
  bool Forgiven(std::uint32_t sequence) const;

  // Sends what is buffered.
  void Flush() const;
  int FileDescriptor() const { return xcb_get_file_descriptor(connection_); }
  // Ends the program when the connection is lost; for a null answer.
  void EndIfLost() const;
  // Ends the program with a line naming the error.
  [[noreturn]] void EndOnError(const xcb_generic_error_t& error) const;
  // Ends the program for a request that got neither its reply nor an error:
  // as a lost connection where it is lost, else with a line naming it.
  [[noreturn]] void EndOnMissingReply(std::string_view request) const;

 private:
  struct XlibCloser {
    void operator()(_XDisplay* display) const;
  };
  std::unique_ptr<_XDisplay, XlibCloser> owned_;
  _XDisplay* display_;
  xcb_connection_t* connection_;
  int screenNumber_;
  const xcb_screen_t* screen_;
  X11Atoms atoms_;
  VisualDescription visual_;
  xcb_colormap_t colormap_ = 0;
  X11PixelPacker packer_;
  bool showsPictureBytesAsTheyAre_ = false;
  PixelLender lender_;
  std::size_t maximumRequestBytes_ = 0;
  bool sharesMemory_ = false;
  std::uint32_t carriedOut_ = 0;
  struct Span {
    std::uint32_t first, last;
  };
  std::deque<Span> forgiven_;  // the latest few
};

}  // namespace platform
