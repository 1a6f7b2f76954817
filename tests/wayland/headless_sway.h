#pragma once
// A private headless sway for one test: no screen, no input devices,
// software rendering, one output of the size and scale asked for, and a rule that puts kibra's window, borderless, at
// (209, 113) of the layout. sway refuses to run as root: under root it runs
// as the unprivileged user nobody (setpriv), in a runtime folder of its own
// (mode 0700) that the test, as root, still reaches. The test talks to it
// as a client: grim captures the output, sway's IPC reads a window and runs
// commands. Where asked, sway also offers X clients an Xwayland, started
// when the first one connects, that lets in only the user sway runs as:
// its display's name is what sway's own DISPLAY says, written by the config
// into the runtime folder. Ended, by its process id, with the test.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/screen_image.h"

namespace e2e {

struct SwayWindow {
  int pid = 0;
  int x = 0, y = 0, width = 0, height = 0;  // the content, logical pixels of the layout
  std::string border;  // sway's: "none", "normal", "csd" (drawn by the client)...
  std::string title;
};

class HeadlessSway {
 public:
  // What the compositor is started with: its one output's scale and size in
  // logical pixels, whether windows get sway's title bars (else none), and
  // whether X clients get an Xwayland.
  struct Options {
    int scale = 1;
    bool borders = false;
    int width = 1024, height = 768;
    bool xwayland = false;
  };

  // Starts sway; nothing, and why in `why`, where it cannot start here.
  static std::unique_ptr<HeadlessSway> Start(std::string& why, const Options& options);
  ~HeadlessSway();
  HeadlessSway(const HeadlessSway&) = delete;
  HeadlessSway& operator=(const HeadlessSway&) = delete;

  // The environment of a client of this compositor: the test's own,
  // without DISPLAY, with XDG_RUNTIME_DIR and WAYLAND_DISPLAY naming it.
  std::map<std::string, std::string> ClientEnvironment() const;
  const std::string& SocketName() const { return socketName_; }
  const std::string& RuntimeDir() const { return runtimeDir_; }
  // sway's IPC socket, as sway_ipc.py and swaymsg take it.
  const std::string& IpcSocket() const { return ipcSocket_; }
  int Scale() const { return scale_; }
  int LayoutWidth() const { return layoutWidth_; }
  int LayoutHeight() const { return layoutHeight_; }

  // The whole output in device pixels, as grim captures it.
  std::optional<support::ScreenImage> Capture() const;
  // The view whose app_id is `appId`, as sway's tree holds it.
  std::optional<SwayWindow> Window(const std::string& appId = "kibra") const;
  // The view titled `title`.
  std::optional<SwayWindow> WindowTitled(const std::string& title) const;
  // The X client's view whose WM_CLASS class is `windowClass`.
  std::optional<SwayWindow> XWindow(const std::string& windowClass = "kibra") const;
  // The name of Xwayland's display (":N"), as sway set it for its clients;
  // nothing, and why in `why`, when sway offers none.
  std::optional<std::string> XDisplay(std::string& why) const;
  // `argv` run as the user sway runs as: the only one its Xwayland lets in.
  std::vector<std::string> AsCompositorsUser(const std::vector<std::string>& argv) const;
  // Runs a sway command; false when sway refuses it.
  bool Command(const std::string& command) const;
  // Moves the seat's pointer to (x, y) of the layout, clicking there when
  // asked, through a virtual pointer that stays until the next move or the
  // end of the compositor: the seat has a pointer only while one is there.
  bool MovePointer(int x, int y, bool click = false);
  // Ends the compositor under its clients.
  void Kill() {
    sway_.reset();
    pointer_.reset();
  }

 private:
  HeadlessSway() = default;
  // The view sway_ipc.py finds `by` ("window": app_id, "titled": title,
  // "class": an X client's class) `value`.
  std::optional<SwayWindow> View(const std::string& by, const std::string& value) const;
  // Whether sway answers on its IPC socket.
  bool Answers() const;
  // Runs argv as a client and returns what it wrote to stdout, with its status.
  std::optional<std::string> RunClient(const std::vector<std::string>& argv, int* status) const;

  std::string runtimeDir_;
  std::string socketName_;
  std::string ipcSocket_;
  int scale_ = 1;
  bool xwayland_ = false;
  std::vector<std::string> asNobody_;  // setpriv's part of a command, under root
  int layoutWidth_ = 0, layoutHeight_ = 0;
  std::optional<support::ChildProcess> sway_;
  std::optional<support::ChildProcess> pointer_;  // ended before the compositor
};

}  // namespace e2e
