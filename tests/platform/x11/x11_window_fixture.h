#pragma once
// The fixture of the X11 backend's tests on a server: a private Xvfb display
// that the test starts itself, the backend in the test's own process, and
// its main window shown, with what its showing brought read.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/x11/testing/x11_probe.h"
#include "platform/x11/x11_backend.h"
#include "tests/support/backend_test_support.h"
#include "tests/support/display_environment.h"
#include "tests/support/virtual_display.h"

namespace platform {

class X11WindowTest : public testing::Test {
 protected:
  // Skips the test, saying why, when no X server can be started.
  void StartDisplay(const support::VirtualDisplayOptions& options = {}) {
    std::string why;
    display_ = support::VirtualDisplay::Start(why, options);
    if (!display_) GTEST_SKIP() << "skipped, no X server could be started: " << why;
    environment_.emplace(display_->Name());
  }

  // A new backend and its main window, asked for `request`, shown, with
  // what its showing brought (its first exposure) read.
  void OpenWindow(ScaleRequest request = std::nullopt) {
    using namespace std::chrono_literals;
    const ::Window before = shown_;
    window_.reset();
    backend_ = std::make_unique<X11Backend>(request);
    window_ = backend_->CreateMainWindow(MainWindowDescription());
    shown_ = display_->WaitForWindowOf(getpid(), 5s, before);
    ASSERT_NE(shown_, 0u) << "the window was not shown";
    x11_test::Sync(*backend_);
    while (backend_->PollEvent()) {
    }
  }

  // How many device pixels of the window differ from `expected` (B, G, R,
  // X rows of 540 S), as the server shows them; -1 when it cannot be read.
  int DifferingPixels(const std::vector<std::uint8_t>& expected, int scale = 1) {
    const int width = 540 * scale, height = 400 * scale;
    const std::optional<support::ScreenImage> shown = display_->Grab(shown_, width, height);
    if (!shown) return -1;
    int differing = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* a = shown->Pixel(x, y);
        const std::uint8_t* b = &expected[(std::size_t(y) * width + x) * 4];
        differing += a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
      }
    }
    return differing;
  }

  std::unique_ptr<support::VirtualDisplay> display_;
  std::optional<support::DisplayEnvironment> environment_;
  std::unique_ptr<X11Backend> backend_;
  std::unique_ptr<NativeWindow> window_;
  ::Window shown_ = 0;
};

}  // namespace platform
