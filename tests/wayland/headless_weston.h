#pragma once
// A private headless weston for one test: pixman rendering, no input
// devices (so no seat), one output of the logical size and scale asked
// for, the desktop's background one plain colour and no panel, and its
// debugging protocol on, which its screenshooter needs. Under root it runs
// as the unprivileged user nobody (setpriv), in a runtime folder of its own
// (mode 0700) that the test, as root, still reaches; ended, by its process
// id, with the test. weston places windows where it likes: a test finds
// the window in the capture.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/screen_image.h"

namespace e2e {

class HeadlessWeston {
 public:
  struct Options {
    int scale = 1;
    int width = 1024, height = 768;  // logical pixels
  };
  // The desktop's colour, as red, green, blue: no pixel of the program's
  // (its client area is black and cyan, its title bar grey and red) has it.
  static constexpr std::uint8_t Background[3] = {0x33, 0x66, 0x99};

  // Starts weston; nothing, and why in `why`, where it cannot start here.
  static std::unique_ptr<HeadlessWeston> Start(std::string& why, const Options& options);
  ~HeadlessWeston();
  HeadlessWeston(const HeadlessWeston&) = delete;
  HeadlessWeston& operator=(const HeadlessWeston&) = delete;

  // The environment of a client of this compositor: the test's own,
  // without DISPLAY, with XDG_RUNTIME_DIR and WAYLAND_DISPLAY naming it.
  std::map<std::string, std::string> ClientEnvironment() const;
  int Scale() const { return scale_; }

  // The whole output in device pixels, as weston's screenshooter writes it
  // (a PNG file in the folder it runs in).
  std::optional<support::ScreenImage> Capture(std::string& why) const;

 private:
  HeadlessWeston() = default;

  std::string runtimeDir_;
  std::string socketName_;
  int scale_ = 1;
  std::optional<support::ChildProcess> weston_;
};

// Whether a pixel of a capture is the desktop's.
bool IsBackground(const std::uint8_t* bgrx);

}  // namespace e2e
