#pragma once
// A private X server (Xvfb) for one test, with the test's own connection to
// it, and what the test does through that connection: find a program's
// window, read its rectangle and title, move the pointer, press keys,
// close the window and grab its pixels.
//
// The server runs with -noreset: without it, the server resets whenever its
// last client disconnects, and the pointer jumps back to the screen centre.
// With no window manager, a window's outer and client rectangles coincide.

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/screen_image.h"

namespace support {

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// What a server is started with beyond the usual: one depth per screen,
// arguments of its own (say "-extension", "MIT-SHM") and the size of every
// screen.
struct VirtualDisplayOptions {
  std::vector<int> Depths{24};
  std::vector<std::string> Arguments;
  int Width = 1024, Height = 768;
};

class VirtualDisplay {
 public:
  // Starts Xvfb (1024 x 768 unless the options say otherwise, `depth` bits;
  // `screens` screens of that size)
  // on a display number the server picks and reports itself (-displayfd),
  // and connects to it. On failure returns nothing and says why in `why`:
  // "Xvfb refused to start" and its own words when the server ended, as it
  // does for a depth it does not offer.
  static std::unique_ptr<VirtualDisplay> Start(std::string& why, int depth = 24,
                                               int screens = 1);
  static std::unique_ptr<VirtualDisplay> Start(std::string& why,
                                               const VirtualDisplayOptions& options);

  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  // Closes the connection, then ends the server.
  ~VirtualDisplay();

  // ":N", the value of DISPLAY for a client of this server.
  const std::string& Name() const { return name_; }
  Display* Connection() const { return display_.get(); }

  // The mapped top-level window whose _NET_WM_PID is `pid`, other than
  // `besides`, waiting for it up to `timeout`; 0 if none appeared. Under a
  // window manager a top-level window is a child of its frame. Every
  // screen is searched.
  Window WaitForWindowOf(pid_t pid, std::chrono::milliseconds timeout, Window besides = 0);
  // The window's rectangle on the screen: position of its top-left corner
  // relative to the root, and its own size; nothing if it is gone.
  std::optional<ScreenRect> Rectangle(Window window);
  // The window's depth in bits; 0 if it is gone.
  int Depth(Window window);
  // The number of the screen the window is on; nothing if it is gone.
  std::optional<int> ScreenOf(Window window);
  // The class of the window's visual (TrueColor, GrayScale...); nothing if
  // it is gone.
  std::optional<int> VisualClass(Window window);
  // The title as UTF-8 (_NET_WM_NAME, UTF8_STRING); nothing if unset or gone.
  std::optional<std::string> Title(Window window);
  // The outer rectangle of a top-level window: its frame's under a window
  // manager, its own (border included) without one.
  std::optional<ScreenRect> FrameRectangle(Window window);
  // A property of 8-bit items as bytes, or of 32-bit items as numbers, or of
  // atoms by name; nothing if it is absent or of another type.
  std::optional<std::string> TextProperty(Window window, const std::string& property,
                                          const std::string& type);
  // A legacy text property (WM_NAME, WM_ICON_NAME) decoded to UTF-8 as a
  // window manager or task bar decodes it, whatever its type (Latin-1
  // STRING, COMPOUND_TEXT, UTF8_STRING); nothing if unset or not decodable.
  std::optional<std::string> LegacyText(Window window, const std::string& property);
  std::optional<std::vector<long>> NumberProperty(Window window, const std::string& property,
                                                  const std::string& type);
  std::optional<std::vector<std::string>> AtomProperty(Window window,
                                                       const std::string& property);
  // The window's children, bottom first.
  std::vector<Window> Children(Window window);

  void Unmap(Window window);
  void Map(Window window);

  // Sets the screen's resources as xrdb does: the RESOURCE_MANAGER
  // property of the first screen's root window, "name:\tvalue" lines; with
  // nothing, removes them. Clients read them as they connect.
  void SetResources(const std::optional<std::string>& text);

  void MovePointer(int x, int y);
  // Moves the pointer onto another screen of the server.
  void MovePointerToScreen(int screen, int x, int y);
  // Moves the pointer to (x, y) of the first screen and clicks the left
  // button there.
  void ClickAt(int x, int y);
  // Gives `window` the keyboard focus: keys reach a window only while it
  // has it.
  void Focus(Window window);
  void KeyDown(unsigned long keysym);
  void KeyUp(unsigned long keysym);
  // The same for a key named by its keycode, whatever the mapping.
  void KeyCodeDown(unsigned keycode);
  void KeyCodeUp(unsigned keycode);
  // Asks the window to close, as a window manager's close button does
  // (WM_PROTOCOLS / WM_DELETE_WINDOW).
  void RequestClose(Window window);

  // Frees every graphics context of the client that made `window`, as a
  // faulty or hostile client could: the ids in that client's range.
  void FreeContextsOf(Window window);

  // Closes this connection and ends the server, as the end of a session
  // would. Nothing else may be asked of the display afterwards.
  void EndServer();

  // The top-left width x height pixels of the window; nothing if it cannot
  // be read (gone, unmapped, or not TrueColor of 16, 24 or 32 bits a pixel
  // with at most 8 bits a channel).
  std::optional<ScreenImage> Grab(Window window, int width, int height);

 private:
  // The raw items of a property named by its and its type's names, of
  // `format` bits each; nothing if it is absent or of another type or size.
  std::optional<std::vector<unsigned char>> NamedProperty(Window window,
                                                          const std::string& property,
                                                          const std::string& type, int format);

  struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
  };
  VirtualDisplay(std::string name, ChildProcess server, Display* display);

  std::string name_;
  ChildProcess server_;
  std::unique_ptr<Display, DisplayCloser> display_;
};

}  // namespace support
