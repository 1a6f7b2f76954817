// The window's titles on a private Xvfb display, in the test's own process:
// both title properties hold the text, the program's own title writes do
// not wake its loop, and property changes by another client (as a window
// manager makes them) still reach SDL, also while titles are being written.

#include <gtest/gtest.h>
// After GoogleTest, which has a name Xlib defines as a macro.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/testing/sdl_probe.h"
#include "tests/support/backend_test_support.h"
#include "tests/support/display_environment.h"
#include "tests/support/virtual_display.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// Left, right, top, bottom, as a window manager writes them.
using Extents = std::array<long, 4>;

void SetFrameExtents(Display* display, ::Window window, const Extents& extents) {
  const Atom property = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  XChangeProperty(display, window, property, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(extents.data()), 4);
  XFlush(display);
}

Rect Grown(const Rect& client, const Extents& extents) {
  return Rect{client.Left - static_cast<std::int32_t>(extents[0]),
              client.Top - static_cast<std::int32_t>(extents[2]),
              client.Right + static_cast<std::int32_t>(extents[1]),
              client.Bottom + static_cast<std::int32_t>(extents[3])};
}

class X11TitlesTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    display_ = e2e::VirtualDisplay::Start(why);
    if (!display_) GTEST_SKIP() << "skipped, no X server could be started: " << why;
    environment_.emplace(display_->Name());
    backend_ = std::make_unique<SdlBackend>();
    ASSERT_EQ(backend_->VideoDriver(), "x11");
    window_ = backend_->CreateMainWindow(MainWindowDescription());
    shown_ = display_->WaitForWindowOf(getpid(), 5s);
    ASSERT_NE(shown_, 0u);
    client_ = window_->OuterRect();  // no window manager: no frame
  }

  // Lets SDL read what came until the connection stays quiet.
  void Settle() {
    for (int tries = 0; tries < 25; ++tries) {
      while (backend_->PollEvent()) {
      }
      if (!sdl_test::X11ConnectionWakes(*backend_, 200ms)) return;
    }
    FAIL() << "the X connection never went quiet";
  }

  // Whether SDL comes to see the window's outer rectangle as `expected`.
  bool SeesOuterRect(const Rect& expected) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
      while (backend_->PollEvent()) {
      }
      if (window_->OuterRect() == expected) return true;
      sdl_test::X11ConnectionWakes(*backend_, 20ms);
    }
    return false;
  }

  std::unique_ptr<e2e::VirtualDisplay> display_;
  std::optional<e2e::DisplayEnvironment> environment_;
  std::unique_ptr<SdlBackend> backend_;
  std::unique_ptr<NativeWindow> window_;
  ::Window shown_ = 0;
  Rect client_{};
};

TEST_F(X11TitlesTest, OwnTitleWritesDoNotWakeTheLoopAnotherClientsChangesDo) {
  ASSERT_NO_FATAL_FAILURE(Settle());
  window_->SetTitle("[\x83\x58\x83\x52\x83\x41:12p]");
  EXPECT_FALSE(sdl_test::X11ConnectionWakes(*backend_, 300ms))
      << "the server told the program of its own title";
  EXPECT_EQ(display_->Title(shown_), "[スコア:12p]");
  EXPECT_EQ(display_->LegacyText(shown_, "WM_NAME"), "[スコア:12p]");

  const Extents extents{3, 4, 20, 5};
  SetFrameExtents(display_->Connection(), shown_, extents);
  EXPECT_TRUE(sdl_test::X11ConnectionWakes(*backend_, 2s)) << "the frame's change went untold";
  EXPECT_TRUE(SeesOuterRect(Grown(client_, extents)));
}

TEST_F(X11TitlesTest, ChangesMadeWhileTitlesAreWrittenAllReachSdl) {
  // Another client keeps changing the frame while the program keeps
  // writing its title; the last change is the one the frame must show.
  constexpr long Changes = 300;
  std::atomic<bool> done = false;
  std::thread manager([&] {
    for (long i = 1; i <= Changes; ++i) {
      SetFrameExtents(display_->Connection(), shown_, Extents{i % 7, i % 5, 20 + i % 3, i % 2});
    }
    XSync(display_->Connection(), False);
    done = true;
  });
  int written = 0;
  while (!done) {
    window_->SetTitle("[\x83\x58\x83\x52\x83\x41:" + std::to_string(++written) + "p]");
    sdl_test::X11ConnectionWakes(*backend_, 0ms);  // sends the title
    while (backend_->PollEvent()) {
    }
  }
  manager.join();
  EXPECT_TRUE(SeesOuterRect(Grown(client_, Extents{Changes % 7, Changes % 5, 20 + Changes % 3,
                                                   Changes % 2})))
      << "a change of the frame made among " << written << " title writes was lost";
  EXPECT_EQ(display_->Title(shown_), "[スコア:" + std::to_string(written) + "p]");
}

}  // namespace
}  // namespace platform
