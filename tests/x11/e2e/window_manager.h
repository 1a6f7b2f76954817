#pragma once
// A window manager (openbox) on a test's private display, started by the
// test and ended by its process id, so that a program's window can be seen
// as a desktop shows it: in a frame, with a title bar, placed by the manager.

#include <memory>
#include <optional>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/virtual_display.h"

namespace support {

class WindowManager {
 public:
  // Starts openbox on `display` and waits until it manages windows: it
  // names itself on the root (_NET_SUPPORTING_WM_CHECK) before it has
  // finished starting, and a window mapped in between can go unmanaged and
  // unmapped, so a window of the test's own is mapped and must be framed.
  // On failure returns nothing and says why in `why`: openbox missing, or
  // openbox not coming up.
  static std::unique_ptr<WindowManager> Start(VirtualDisplay& display, std::string& why);

  // Ends openbox; the windows it framed go back to the root.
  ~WindowManager() = default;
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

 private:
  explicit WindowManager(ChildProcess process) : process_(std::move(process)) {}
  ChildProcess process_;
};

}  // namespace support
