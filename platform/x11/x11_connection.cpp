#include "platform/x11/x11_connection.h"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <sys/socket.h>
#include <xcb/shm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/error.h"
#include "platform/x11/x11_deadline.h"
#include "platform/x11/x11_failure.h"

namespace platform {

namespace {

// How long the server may take to answer the connection.
constexpr std::chrono::seconds ConnectionLimit{10};

// DISPLAY as a message shows it: in quotes, its control characters, quotes
// and backslashes escaped, and cut short where it is long, so that it can
// neither steer a terminal nor make a line of any length.
std::string QuotedDisplayName(std::string_view name) {
  constexpr std::size_t Longest = 64;
  std::string quoted = "\"";
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (i == Longest) {
      quoted += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(name[i]);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      quoted += escaped;
    } else {
      quoted += static_cast<char>(c);
    }
  }
  return quoted + "\"";
}

std::string DisplayName() {
  const char* display = std::getenv("DISPLAY");
  return QuotedDisplayName(display != nullptr ? display : "");
}

bool DisplayIsSet() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

std::string WhyNoDisplay() {
  if (!DisplayIsSet()) {
    return "DISPLAY is not set, so there is no X display to show the window on; run kibra in a "
           "desktop session, or set DISPLAY to a running X server";
  }
  return "cannot open the X display " + DisplayName() +
         " (nothing answers there, or it refused the connection); set DISPLAY to a running X "
         "server";
}

// Opens the display DISPLAY names, or ends the program with a line naming
// it where its server has not finished answering within the limit. It is
// opened as a client of the core keyboard protocol. Xlib would
// otherwise turn XKB on for the connection, and the server then tells it
// of a changed keyboard (a setxkbmap, an xmodmap, the first keyboard of an
// Xwayland started before any keyboard existed) only through XKB's events,
// which xcb reads and nothing asked for: the core MappingNotify that the
// keyboard mapping follows would never come. The program reads only the
// keysyms of its keys, which the core mapping holds on every layout.
_XDisplay* OpenDisplay() {
  if (!DisplayIsSet()) return nullptr;
  const X11Deadline deadline(ConnectionLimit,
                             "kibra: the X display " + DisplayName() +
                                 " did not answer the connection within " +
                                 std::to_string(ConnectionLimit.count()) +
                                 " s; set DISPLAY to a running X server\n");
  XkbIgnoreExtension(True);
  return XOpenDisplay(nullptr);
}

// Xlib calls these for what goes wrong in its own calls (the error box's
// text). Neither may return into Xlib for our display, whose default
// handlers call exit() in the middle of an exchange with the server. Xlib
// keeps one handler for the whole process, so the display they are for and
// the handlers they stand in front of (another connection's in the same
// process, a test's) are kept here.
Display* handledDisplay = nullptr;
XErrorHandler previousErrorHandler = nullptr;
XIOErrorHandler previousLostHandler = nullptr;

int EndOnXlibError(Display* display, XErrorEvent* error) {
  if (display != handledDisplay && previousErrorHandler != nullptr) {
    return previousErrorHandler(display, error);
  }
  EndOnX11Failure(DescribeX11Error(X11ErrorReport{error->error_code, error->request_code,
                                                  error->minor_code,
                                                  static_cast<std::uint32_t>(error->resourceid)}));
}
int EndOnXlibLostConnection(Display* display) {
  if (display != handledDisplay && previousLostHandler != nullptr) {
    return previousLostHandler(display);
  }
  EndOnX11Failure(LostConnection);
}

void RestoreXlibHandlers() {
  XSetErrorHandler(previousErrorHandler);
  XSetIOErrorHandler(previousLostHandler);
  handledDisplay = nullptr;
}

const xcb_screen_t* ScreenOf(xcb_connection_t* connection, int number) {
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; screens.rem != 0; ++i, xcb_screen_next(&screens)) {
    if (i == number) return screens.data;
  }
  throw PlatformError(ErrorNotSupported, "The X display has no screen " + std::to_string(number));
}

// File descriptors pass only over a local socket; over TCP, sending one
// would break the connection.
bool IsLocalSocket(int descriptor) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  return getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
         address.ss_family == AF_UNIX;
}

}  // namespace

void X11Connection::XlibCloser::operator()(_XDisplay* display) const { XCloseDisplay(display); }

X11Connection::X11Connection()
    : owned_(OpenDisplay()),
      display_(owned_.get()),
      connection_(nullptr),
      screenNumber_(0),
      screen_(nullptr),
      packer_(VisualDescription{}, false) {
  if (display_ == nullptr) throw PlatformError(ErrorNotSupported, WhyNoDisplay());
  handledDisplay = display_;
  previousErrorHandler = XSetErrorHandler(EndOnXlibError);
  previousLostHandler = XSetIOErrorHandler(EndOnXlibLostConnection);
  try {
    // xcb reads every event; Xlib only answers for its own requests.
    XSetEventQueueOwner(display_, XCBOwnsEventQueue);
    connection_ = XGetXCBConnection(display_);
    // The screen DISPLAY names (":0.1" is screen 1).
    screenNumber_ = DefaultScreen(display_);
    screen_ = ScreenOf(connection_, screenNumber_);
    xcb_prefetch_extension_data(connection_, &xcb_shm_id);
    xcb_prefetch_maximum_request_length(connection_);
    atoms_ = X11Atoms::Intern(connection_);
    maximumRequestBytes_ = std::size_t{4} * xcb_get_maximum_request_length(connection_);

    const xcb_setup_t* setup = xcb_get_setup(connection_);
    visual_ = ChooseVisual(setup, screen_);
    const bool msbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    packer_ = X11PixelPacker(visual_, msbFirst);
    takesThePicture_ = HasThePictureLayout(visual_) && visual_.Depth == 24 && !msbFirst;
    if (visual_.Id == screen_->root_visual) {
      colormap_ = screen_->default_colormap;
    } else {
      // A window of another visual than the root's needs a colormap of it.
      colormap_ = xcb_generate_id(connection_);
      xcb_create_colormap(connection_, XCB_COLORMAP_ALLOC_NONE, colormap_, screen_->root,
                          visual_.Id);
    }

    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection_, &xcb_shm_id);
    if (shm != nullptr && shm->present != 0 && IsLocalSocket(FileDescriptor())) {
      const X11Reply<xcb_shm_query_version_reply_t> version(
          xcb_shm_query_version_reply(connection_, xcb_shm_query_version(connection_), nullptr));
      sharesMemory_ = version && (version->major_version > 1 ||
                                  (version->major_version == 1 && version->minor_version >= 2));
    }
    EndIfLost();
  } catch (...) {
    // A refusal (no screen, no usable visual): the handlers go back.
    RestoreXlibHandlers();
    throw;
  }
}

X11Connection::~X11Connection() {
  // Over a lost connection Xlib would only call its handler again: the
  // process is ending anyway.
  if (xcb_connection_has_error(connection_) != 0) static_cast<void>(owned_.release());
  // The close waits for the server: after a stop, not for long.
  ArmEscapeIfStopAsked();
  owned_.reset();
  CancelStopEscape();
  RestoreXlibHandlers();
}

void X11Connection::NoteCarriedOut(std::uint32_t sequence) {
  if (static_cast<std::int32_t>(sequence - carriedOut_) > 0) carriedOut_ = sequence;
}

void X11Connection::Forgive(std::uint32_t first, std::uint32_t last) {
  forgiven_.push_back(Span{first, last});
  // Errors come soon after their requests: old spans are of no more use.
  if (forgiven_.size() > 8) forgiven_.pop_front();
}

bool X11Connection::Forgiven(std::uint32_t sequence) const {
  for (const Span& span : forgiven_) {
    if (static_cast<std::int32_t>(sequence - span.first) >= 0 &&
        static_cast<std::int32_t>(span.last - sequence) >= 0) {
      return true;
    }
  }
  return false;
}

X11Event X11Connection::NextFromSocket() {
  X11Event event(xcb_poll_for_event(connection_));
  if (!event) EndIfLost();
  return event;
}

void X11Connection::Flush() const {
  if (xcb_flush(connection_) <= 0) EndOnX11Failure(LostConnection);
}

void X11Connection::EndIfLost() const {
  if (xcb_connection_has_error(connection_) != 0) EndOnX11Failure(LostConnection);
}

void X11Connection::EndOnError(const xcb_generic_error_t& error) const {
  EndOnX11Failure(DescribeX11Error(
      X11ErrorReport{error.error_code, error.major_code, error.minor_code, error.resource_id}));
}

}  // namespace platform
