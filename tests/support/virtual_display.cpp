#include "tests/support/virtual_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/Xlib-xcb.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace support {

namespace {

using namespace std::chrono_literals;

constexpr auto ServerStartTimeout = 10s;
constexpr auto PollInterval = 20ms;

// Xlib reports protocol errors (a window that has just gone, say) through a
// process-wide callback whose default ends the process; the test wants them
// as a failed read instead.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

class OwnedFd {
 public:
  explicit OwnedFd(int fd) : fd_(fd) {}
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd() { Close(); }
  int get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// The display number the server writes, then a newline, once it accepts
// clients; nothing if it ends first (the pipe closes) or takes too long.
std::optional<int> ReadDisplayNumber(int fd, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string text;
  while (text.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd waiting{fd, POLLIN, 0};
    const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    char buffer[16];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  const std::string digits = text.substr(0, text.find('\n'));
  if (digits.empty() || digits.size() > 6 ||
      digits.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stoi(digits);
}

struct XFreeDeleter {
  void operator()(void* p) const {
    if (p != nullptr) XFree(p);
  }
};

// The property's raw items, or nothing when it is absent or of another type
// or item size (`format`: 8, 16 or 32 bits).
std::optional<std::vector<unsigned char>> ReadProperty(Display* display, Window window,
                                                       Atom property, Atom type, int format) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long items = 0, bytesAfter = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1 << 16, False, type, &actualType,
                         &actualFormat, &items, &bytesAfter, &data) != Success) {
    return std::nullopt;
  }
  std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
  if (actualType != type || actualFormat != format || data == nullptr) return std::nullopt;
  // Xlib hands 32-bit items as longs.
  const std::size_t itemSize = format == 32 ? sizeof(long) : static_cast<std::size_t>(format) / 8;
  return std::vector<unsigned char>(data, data + items * itemSize);
}

struct ImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

}  // namespace

std::unique_ptr<VirtualDisplay> VirtualDisplay::Start(std::string& why, int depth, int screens) {
  return Start(why, VirtualDisplayOptions{std::vector<int>(std::max(screens, 1), depth), {}});
}

std::unique_ptr<VirtualDisplay> VirtualDisplay::Start(std::string& why,
                                                      const VirtualDisplayOptions& options) {
  const std::optional<std::string> xvfb = FindInPath("Xvfb");
  if (!xvfb) {
    why = "Xvfb was not found in PATH";
    return nullptr;
  }
  XSetErrorHandler(IgnoreXError);
  // The server picks a free display number itself and writes it to the pipe
  // (-displayfd): no number is guessed, and no server but this one is ever
  // talked to.
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    why = std::string("pipe2 failed: ") + std::strerror(errno);
    return nullptr;
  }
  OwnedFd readEnd(ends[0]), writeEnd(ends[1]);
  std::vector<std::string> argv{*xvfb, "-displayfd", "3"};
  for (std::size_t screen = 0; screen < options.Depths.size(); ++screen) {
    argv.insert(argv.end(), {"-screen", std::to_string(screen),
                             std::to_string(options.Width) + "x" + std::to_string(options.Height) +
                                 "x" + std::to_string(options.Depths[screen])});
  }
  argv.insert(argv.end(), {"-noreset", "-nolisten", "tcp"});
  argv.insert(argv.end(), options.Arguments.begin(), options.Arguments.end());
  std::optional<ChildProcess> server = ChildProcess::Start(
      argv, CurrentEnvironment(), MakeTempFile("xvfb"), SIGTERM, writeEnd.get());
  // Only the server holds the write end now: its exit closes the pipe.
  writeEnd.Close();
  if (!server) {
    why = "Xvfb could not be started";
    return nullptr;
  }
  // SIGTERM lets the server remove its lock file and socket.
  server->SetStopSignal(SIGTERM, 3s);
  const std::optional<int> number = ReadDisplayNumber(readEnd.get(), ServerStartTimeout);
  if (!number) {
    // A server that has ended refused to start, typically the screen asked
    // for ("Couldn't add screen"); one that still runs has hung.
    const std::optional<ExitStatus> ended = server->WaitFor(1s);
    why = ended ? "Xvfb refused to start (" + ended->Describe() + "): " + server->Output()
                : "Xvfb reported no display number: " + server->Output();
    return nullptr;
  }
  const std::string name = ":" + std::to_string(*number);
  Display* display = XOpenDisplay(name.c_str());
  if (display == nullptr) {
    why = "Xvfb reported " + name + " but does not answer there: " + server->Output();
    return nullptr;
  }
  return std::unique_ptr<VirtualDisplay>(new VirtualDisplay(name, std::move(*server), display));
}

VirtualDisplay::VirtualDisplay(std::string name, ChildProcess server, Display* display)
    : name_(std::move(name)), server_(std::move(server)), display_(display) {}

VirtualDisplay::~VirtualDisplay() = default;

void VirtualDisplay::FreeContextsOf(Window window) {
  xcb_connection_t* connection = XGetXCBConnection(Connection());
  const std::uint32_t mask = xcb_get_setup(connection)->resource_id_mask;
  const std::uint32_t base = static_cast<std::uint32_t>(window) & ~mask;
  // Ids that are no context answer with an error to this connection only,
  // which is ignored.
  for (std::uint32_t id = base; id < base + 0x400; ++id) xcb_free_gc(connection, id);
  XSync(Connection(), False);
}

void VirtualDisplay::EndServer() {
  // Our own connection goes first: Xlib would end this process when it
  // found the server gone.
  display_.reset();
  server_.Stop();
}

Window VirtualDisplay::WaitForWindowOf(pid_t pid, std::chrono::milliseconds timeout,
                                       Window besides) {
  Display* display = Connection();
  const Atom wmPid = XInternAtom(display, "_NET_WM_PID", False);
  const auto isWanted = [&](Window window) {
    const auto value = ReadProperty(display, window, wmPid, XA_CARDINAL, 32);
    if (window == besides || !value || value->size() < sizeof(long)) return false;
    long windowPid = 0;
    std::memcpy(&windowPid, value->data(), sizeof windowPid);
    XWindowAttributes attributes;
    return windowPid == pid && XGetWindowAttributes(display, window, &attributes) &&
           attributes.map_state == IsViewable;
  };
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  do {
    // The root's children, and theirs: a window manager's frames hold the
    // top-level windows.
    for (int screen = 0; screen < ScreenCount(display); ++screen) {
      for (const Window top : Children(RootWindow(display, screen))) {
        if (isWanted(top)) return top;
        for (const Window inner : Children(top)) {
          if (isWanted(inner)) return inner;
        }
      }
    }
    std::this_thread::sleep_for(PollInterval);
  } while (std::chrono::steady_clock::now() < deadline);
  return 0;
}

std::vector<Window> VirtualDisplay::Children(Window window) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(Connection(), window, &root, &parent, &children, &count)) return {};
  std::unique_ptr<Window, XFreeDeleter> owned(children);
  return std::vector<Window>(children, children + count);
}

std::optional<ScreenRect> VirtualDisplay::FrameRectangle(Window window) {
  Display* display = Connection();
  Window outer = window;
  while (true) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, outer, &root, &parent, &children, &count)) return std::nullopt;
    std::unique_ptr<Window, XFreeDeleter> owned(children);
    if (parent == root) break;
    outer = parent;
  }
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, outer, &attributes)) return std::nullopt;
  // x and y are the outer corner of the border, relative to the root.
  return ScreenRect{attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
                    attributes.height + 2 * attributes.border_width};
}

std::optional<std::vector<unsigned char>> VirtualDisplay::NamedProperty(
    Window window, const std::string& property, const std::string& type, int format) {
  Display* display = Connection();
  return ReadProperty(display, window, XInternAtom(display, property.c_str(), False),
                      XInternAtom(display, type.c_str(), False), format);
}

std::optional<std::string> VirtualDisplay::TextProperty(Window window,
                                                        const std::string& property,
                                                        const std::string& type) {
  const auto value = NamedProperty(window, property, type, 8);
  if (!value) return std::nullopt;
  return std::string(value->begin(), value->end());
}

std::optional<std::string> VirtualDisplay::LegacyText(Window window, const std::string& property) {
  Display* display = Connection();
  XTextProperty text{};
  if (XGetTextProperty(display, window, &text, XInternAtom(display, property.c_str(), False)) ==
      0) {
    return std::nullopt;
  }
  char** list = nullptr;
  int count = 0;
  const int status = Xutf8TextPropertyToTextList(display, &text, &list, &count);
  XFree(text.value);
  if (status != Success || count != 1) {
    if (list != nullptr) XFreeStringList(list);
    return std::nullopt;
  }
  std::string decoded = list[0];
  XFreeStringList(list);
  return decoded;
}

std::optional<std::vector<long>> VirtualDisplay::NumberProperty(Window window,
                                                               const std::string& property,
                                                               const std::string& type) {
  const auto value = NamedProperty(window, property, type, 32);
  if (!value) return std::nullopt;
  std::vector<long> numbers(value->size() / sizeof(long));
  std::memcpy(numbers.data(), value->data(), numbers.size() * sizeof(long));
  return numbers;
}

std::optional<std::vector<std::string>> VirtualDisplay::AtomProperty(
    Window window, const std::string& property) {
  const auto atoms = NumberProperty(window, property, "ATOM");
  if (!atoms) return std::nullopt;
  std::vector<std::string> names;
  for (const long atom : *atoms) {
    std::unique_ptr<char, XFreeDeleter> name(XGetAtomName(Connection(), static_cast<Atom>(atom)));
    names.emplace_back(name ? name.get() : "");
  }
  return names;
}

void VirtualDisplay::Unmap(Window window) {
  XUnmapWindow(Connection(), window);
  XSync(Connection(), False);
}

void VirtualDisplay::Map(Window window) {
  XMapWindow(Connection(), window);
  XSync(Connection(), False);
}

std::optional<ScreenRect> VirtualDisplay::Rectangle(Window window) {
  Display* display = Connection();
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
  int x = 0, y = 0;
  Window child = 0;
  // The root of the window's own screen: to another screen's root there is
  // no translation.
  if (!XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child)) {
    return std::nullopt;
  }
  return ScreenRect{x, y, attributes.width, attributes.height};
}

int VirtualDisplay::Depth(Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(Connection(), window, &attributes) ? attributes.depth : 0;
}

std::optional<int> VirtualDisplay::ScreenOf(Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(Connection(), window, &attributes)) return std::nullopt;
  return XScreenNumberOfScreen(attributes.screen);
}

std::optional<int> VirtualDisplay::VisualClass(Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(Connection(), window, &attributes)) return std::nullopt;
  XVisualInfo wanted{};
  wanted.visualid = XVisualIDFromVisual(attributes.visual);
  int count = 0;
  std::unique_ptr<XVisualInfo, XFreeDeleter> found(
      XGetVisualInfo(Connection(), VisualIDMask, &wanted, &count));
  if (!found || count == 0) return std::nullopt;
  return found->c_class;
}

std::optional<std::string> VirtualDisplay::Title(Window window) {
  return TextProperty(window, "_NET_WM_NAME", "UTF8_STRING");
}

void VirtualDisplay::SetResources(const std::optional<std::string>& text) {
  const Window root = RootWindow(Connection(), 0);
  if (text) {
    XChangeProperty(Connection(), root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text->data()),
                    static_cast<int>(text->size()));
  } else {
    XDeleteProperty(Connection(), root, XA_RESOURCE_MANAGER);
  }
  XSync(Connection(), False);
}

void VirtualDisplay::MovePointer(int x, int y) {
  XTestFakeMotionEvent(Connection(), -1, x, y, CurrentTime);
  XSync(Connection(), False);
}

void VirtualDisplay::MovePointerToScreen(int screen, int x, int y) {
  XWarpPointer(Connection(), None, RootWindow(Connection(), screen), 0, 0, 0, 0, x, y);
  XSync(Connection(), False);
}

void VirtualDisplay::ClickAt(int x, int y) {
  MovePointerToScreen(0, x, y);
  XTestFakeButtonEvent(Connection(), Button1, True, CurrentTime);
  XTestFakeButtonEvent(Connection(), Button1, False, CurrentTime);
  XSync(Connection(), False);
}

void VirtualDisplay::Focus(Window window) {
  XSetInputFocus(Connection(), window, RevertToPointerRoot, CurrentTime);
  XSync(Connection(), False);
}

void VirtualDisplay::KeyDown(unsigned long keysym) {
  KeyCodeDown(XKeysymToKeycode(Connection(), keysym));
}

void VirtualDisplay::KeyUp(unsigned long keysym) {
  KeyCodeUp(XKeysymToKeycode(Connection(), keysym));
}

void VirtualDisplay::KeyCodeDown(unsigned keycode) {
  XTestFakeKeyEvent(Connection(), keycode, True, CurrentTime);
  XSync(Connection(), False);
}

void VirtualDisplay::KeyCodeUp(unsigned keycode) {
  XTestFakeKeyEvent(Connection(), keycode, False, CurrentTime);
  XSync(Connection(), False);
}

void VirtualDisplay::RequestClose(Window window) {
  Display* display = Connection();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
}

std::optional<ScreenImage> VirtualDisplay::Grab(Window window, int width, int height) {
  XImage* raw = XGetImage(Connection(), window, 0, 0, width, height, AllPlanes, ZPixmap);
  if (raw == nullptr) return std::nullopt;
  const std::unique_ptr<XImage, ImageDeleter> image(raw);
  const unsigned long masks[3] = {image->blue_mask, image->green_mask, image->red_mask};
  int shifts[3] = {}, bits[3] = {};
  for (int c = 0; c < 3; ++c) {
    const unsigned long mask = masks[c];
    if (mask == 0 || mask > 0xFFFFFFFFul) return std::nullopt;
    shifts[c] = __builtin_ctzl(mask);
    bits[c] = __builtin_popcountl(mask);
    if (((mask >> shifts[c]) & ((mask >> shifts[c]) + 1)) != 0 || bits[c] > 8) return std::nullopt;
  }
  if (image->bits_per_pixel != 16 && image->bits_per_pixel != 24 && image->bits_per_pixel != 32) {
    return std::nullopt;
  }
  // A 32-bit window keeps a fourth byte in the bits beside the colours.
  const unsigned long colourBits = masks[0] | masks[1] | masks[2];
  const bool fourthByte = image->depth == 32 && colourBits == 0xFFFFFF;
  ScreenImage out{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 0),
                std::min({bits[0], bits[1], bits[2]})};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long pixel = XGetPixel(image.get(), x, y);
      std::uint8_t* dest = &out.bytes[(std::size_t(y) * width + x) * 4];
      for (int c = 0; c < 3; ++c) {
        dest[c] = static_cast<std::uint8_t>(((pixel & masks[c]) >> shifts[c]) << (8 - bits[c]));
      }
      if (fourthByte) dest[3] = static_cast<std::uint8_t>(pixel >> 24);
    }
  }
  return out;
}

}  // namespace support
