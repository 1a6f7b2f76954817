#include "platform/x11/x11_connection.h"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/shm.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/error.h"
#include "platform/x11/x11_deadline.h"
#include "platform/x11/x11_failure.h"
#include "platform/posix/resource_shortage.h"

namespace platform {

namespace {

// How long the server may take to answer the connection.
constexpr std::chrono::seconds ConnectionLimit{10};

// A name from the environment (DISPLAY, XAUTHORITY) as a message shows it:
// in quotes, its control characters, quotes and backslashes escaped, and
// cut short where it is long, so that it can neither steer a terminal nor
// make a line of any length.
std::string Quoted(std::string_view name) {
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
  return Quoted(display != nullptr ? display : "");
}

bool DisplayIsSet() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

// The most of an authority file Xlib is let read.
constexpr off_t LargestAuthorityFile = off_t{1} << 20;

// Xlib reads the file XAUTHORITY names whole, whatever it is: a FIFO that
// nobody writes would hold it for ever, and a device such as /dev/zero
// would feed it without end. Only a regular file of a sane size is read.
void CheckAuthorityFile() {
  const char* path = std::getenv("XAUTHORITY");
  if (path == nullptr || *path == '\0') return;
  struct stat status {};
  if (stat(path, &status) != 0) return;  // none there: Xlib goes without
  if (!S_ISREG(status.st_mode) || status.st_size > LargestAuthorityFile) {
    throw PlatformError(ErrorNotSupported,
                        "XAUTHORITY names " + Quoted(path) +
                            ", which is not a regular file of X authorities of at most 1 MiB; "
                            "set XAUTHORITY to the display's authority file, or unset it");
  }
}

// What Xlib writes to standard error while it opens the display (why the
// server refused it, its own report of a failure) is kept in memory, to
// become part of one line of ours; our own lines meanwhile go to standard
// error through a copy of it.
class XlibWords {
 public:
  XlibWords() {
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    kept_ = memfd_create("kibra-xlib-words", MFD_CLOEXEC);
    if (saved_ < 0 || kept_ < 0 || dup2(kept_, STDERR_FILENO) < 0) {
      Close();
      return;
    }
    SetFailureStream(saved_);
  }
  ~XlibWords() { static_cast<void>(Finish()); }
  XlibWords(const XlibWords&) = delete;
  XlibWords& operator=(const XlibWords&) = delete;

  // Gives standard error back; what Xlib wrote, whitespace runs and line
  // breaks made one space, cut short where it is long.
  std::string Finish() {
    if (saved_ < 0) return "";
    dup2(saved_, STDERR_FILENO);
    SetFailureStream(STDERR_FILENO);
    std::array<char, 512> text{};
    const ssize_t got = pread(kept_, text.data(), text.size(), 0);
    Close();
    std::string words;
    for (ssize_t i = 0; i < got; ++i) {
      const auto c = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
      const bool space = c <= ' ' || c == 0x7F;
      if (space) {
        if (!words.empty() && words.back() != ' ') words += ' ';
      } else {
        words += static_cast<char>(c);
      }
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    constexpr std::size_t Longest = 200;
    if (words.size() > Longest) words = words.substr(0, Longest) + "...";
    return words;
  }

 private:
  void Close() {
    if (saved_ >= 0) close(saved_);
    if (kept_ >= 0) close(kept_);
    saved_ = kept_ = -1;
  }
  int saved_ = -1;
  int kept_ = -1;
};

// The connection, the authority file and later the picture's memory each
// take a descriptor of their own; keeping what Xlib says takes two more.
constexpr int DescriptorsNeeded = 2;
constexpr int DescriptorsToKeepXlibWords = DescriptorsNeeded + 2;

std::string TooFewDescriptors() {
  return "cannot open the X display " + DisplayName() + ": " + std::strerror(EMFILE) +
         " (the limit on open files leaves fewer than " + std::to_string(DescriptorsNeeded) +
         " free; raise it with ulimit -n)";
}

std::string WhyNoDisplay(const std::string& xlibWords) {
  if (!DisplayIsSet()) {
    return "DISPLAY is not set, so there is no X display to show the window on; run kibra in a "
           "desktop session, or set DISPLAY to a running X server";
  }
  if (const std::optional<int> shortage = ResourceShortage(DescriptorsNeeded)) {
    if (*shortage == EMFILE) return TooFewDescriptors();
    return "cannot open the X display " + DisplayName() + ": " + std::strerror(ENOMEM) +
           MemoryLimitTooLow;
  }
  if (!xlibWords.empty()) {
    return "the X display " + DisplayName() + " refused the connection: " + xlibWords;
  }
  return "cannot open the X display " + DisplayName() +
         " (nothing answers there, or it refused the connection); set DISPLAY to a running X "
         "server";
}

// Xlib calls these for what goes wrong in its own calls (the error box's
// text). Neither may return into Xlib for our display, whose default
// handlers call exit() in the middle of an exchange with the server. Xlib
// keeps one handler for the whole process, so the display they are for and
// the handlers they stand in front of (another connection's in the same
// process, a test's) are kept here. While the display is being opened,
// what goes wrong is ours whatever display Xlib names.
Display* handledDisplay = nullptr;
bool opening = false;
XErrorHandler previousErrorHandler = nullptr;
XIOErrorHandler previousLostHandler = nullptr;

int EndOnXlibError(Display* display, XErrorEvent* error) {
  if (!opening && display != handledDisplay && previousErrorHandler != nullptr) {
    return previousErrorHandler(display, error);
  }
  EndOnX11Failure(DescribeX11Error(X11ErrorReport{error->error_code, error->request_code,
                                                  error->minor_code,
                                                  static_cast<std::uint32_t>(error->resourceid)}));
}
int EndOnXlibLostConnection(Display* display) {
  if (opening) {
    EndOnX11Failure("the connection to the X display " + DisplayName() +
                    " was lost while it was being opened");
  }
  if (display != handledDisplay && previousLostHandler != nullptr) {
    return previousLostHandler(display);
  }
  EndOnX11Failure(LostConnection);
}

void RestoreXlibHandlers() {
  XSetErrorHandler(previousErrorHandler);
  XSetIOErrorHandler(previousLostHandler);
  handledDisplay = nullptr;
  opening = false;
}

// Opens the display DISPLAY names, with the handlers in place, or raises
// PlatformError(ErrorNotSupported) saying why in one line; ends the program
// with a line naming the display where its server has not finished
// answering within the limit. It is opened as a client of the core
// keyboard protocol. Xlib would otherwise turn XKB on for the connection,
// and the server then tells it of a changed keyboard (a setxkbmap, an
// xmodmap, the first keyboard of an Xwayland started before any keyboard
// existed) only through XKB's events, which xcb reads and nothing asked
// for: the core MappingNotify that the keyboard mapping follows would never
// come. The program reads only the keysyms of its keys, which the core
// mapping holds on every layout.
_XDisplay* OpenDisplay() {
  if (!DisplayIsSet()) throw PlatformError(ErrorNotSupported, WhyNoDisplay(""));
  CheckAuthorityFile();
  if (ResourceShortage(DescriptorsNeeded) == EMFILE) {
    throw PlatformError(ErrorNotSupported, TooFewDescriptors());
  }
  std::optional<XlibWords> words;
  if (!ResourceShortage(DescriptorsToKeepXlibWords)) words.emplace();
  const X11Deadline deadline(ConnectionLimit,
                             "kibra: the X display " + DisplayName() +
                                 " did not answer the connection within " +
                                 std::to_string(ConnectionLimit.count()) +
                                 " s; set DISPLAY to a running X server\n");
  opening = true;
  previousErrorHandler = XSetErrorHandler(EndOnXlibError);
  previousLostHandler = XSetIOErrorHandler(EndOnXlibLostConnection);
  XkbIgnoreExtension(True);
  Display* display = XOpenDisplay(nullptr);
  opening = false;
  const std::string said = words ? words->Finish() : "";
  if (display == nullptr) {
    RestoreXlibHandlers();
    throw PlatformError(ErrorNotSupported, WhyNoDisplay(said));
  }
  // Opened: what Xlib said on the way is its own warning, passed on.
  if (!said.empty()) {
    const std::string line = "kibra: " + said + "\n";
    const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    static_cast<void>(written);
  }
  handledDisplay = display;
  return display;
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

// Whether this process may pass a descriptor over a local socket: a filter
// of its system calls may refuse it (EPERM), and libxcb, when it is
// refused, drops the request that carried it and waits for ever for its
// answer. Tried once on a socket pair of our own.
bool DescriptorsPass() {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
  char byte = 0;
  iovec data{&byte, 1};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  cmsghdr* part = CMSG_FIRSTHDR(&message);
  part->cmsg_level = SOL_SOCKET;
  part->cmsg_type = SCM_RIGHTS;
  part->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(part), &pair[0], sizeof(int));
  bool passed = sendmsg(pair[0], &message, MSG_NOSIGNAL) == 1;
  if (passed) {
    std::memset(control, 0, sizeof control);
    message.msg_controllen = sizeof control;
    passed = recvmsg(pair[1], &message, MSG_CMSG_CLOEXEC) == 1;
    part = CMSG_FIRSTHDR(&message);
    passed = passed && part != nullptr && part->cmsg_type == SCM_RIGHTS;
    if (passed) {
      int received = -1;
      std::memcpy(&received, CMSG_DATA(part), sizeof(int));
      close(received);
    }
  }
  close(pair[0]);
  close(pair[1]);
  return passed;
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
    showsPictureBytesAsTheyAre_ = HasThePictureLayout(visual_) && visual_.Depth == 24 && !msbFirst;
    if (visual_.Id == screen_->root_visual) {
      colormap_ = screen_->default_colormap;
    } else {
      // A window of another visual than the root's needs a colormap of it.
      colormap_ = xcb_generate_id(connection_);
      xcb_create_colormap(connection_, XCB_COLORMAP_ALLOC_NONE, colormap_, screen_->root,
                          visual_.Id);
    }

    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection_, &xcb_shm_id);
    if (shm != nullptr && shm->present != 0 && IsLocalSocket(FileDescriptor()) &&
        DescriptorsPass()) {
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

void X11Connection::EndOnMissingReply(std::string_view request) const {
  EndIfLost();
  EndOnX11Failure("the X server sent no reply to a " + std::string(request) + " request");
}

}  // namespace platform
