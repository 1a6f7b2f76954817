// The window's titles and place on a private Xvfb display, in the test's
// own process: both title properties hold the text, the program's own
// title writes do not wake its loop, and the frame a window manager gives
// the window is read as it is at the moment of the reading, with no event
// to follow it by.

#include <gtest/gtest.h>
// After GoogleTest, which has a name Xlib defines as a macro.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/x11/testing/x11_probe.h"
#include "platform/x11/x11_backend.h"
#include "tests/platform/x11/x11_window_fixture.h"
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
  XSync(display, False);
}

Rect Grown(const Rect& client, const Extents& extents) {
  return Rect{client.Left - static_cast<std::int32_t>(extents[0]),
              client.Top - static_cast<std::int32_t>(extents[2]),
              client.Right + static_cast<std::int32_t>(extents[1]),
              client.Bottom + static_cast<std::int32_t>(extents[3])};
}

class X11TitlesTest : public X11WindowTest {
 protected:
  void SetUp() override {
    StartDisplay();
    if (!IsSkipped()) OpenWindow();
  }
};

TEST_F(X11TitlesTest, OwnTitleWritesDoNotWakeTheLoop) {
  window_->SetTitle("[\x83\x58\x83\x52\x83\x41:12p]");
  // The title goes out with the wait; the server then has nothing to tell.
  EXPECT_FALSE(x11_test::ConnectionWakes(*backend_, 300ms))
      << "the server told the program of its own title";
  EXPECT_EQ(display_->Title(shown_), "[スコア:12p]");
  EXPECT_EQ(display_->LegacyText(shown_, "WM_NAME"), "[スコア:12p]");
}

TEST_F(X11TitlesTest, TheOuterRectangleIsTheFrameAtTheMomentOfTheReading) {
  // No window manager: the outer rectangle is the client's, where asked.
  const Rect client{209, 113, 749, 513};
  EXPECT_EQ(window_->OuterRect(), client);
  // Each change of another client shows at the next reading: the loop
  // moves on between readings, as between ticks.
  for (const Extents& extents : {Extents{3, 4, 20, 5}, Extents{0, 0, 0, 0}, Extents{1, 1, 22, 1}}) {
    while (backend_->PollEvent()) {
    }
    SetFrameExtents(display_->Connection(), shown_, extents);
    EXPECT_EQ(window_->OuterRect(), Grown(client, extents));
  }
}

}  // namespace
}  // namespace platform
