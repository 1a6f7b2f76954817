// The X11 backend's error box on a private Xvfb display, in the test's own
// process: while the box is open, no event reaches the program, the main
// window is repainted from what it showed, a click on the window waits for
// the loop, and at most one tick of a timer waits when the box closes. It
// closes when another client destroys it (not when one only says so) and
// at a stop signal, it is centred over the main window, and it is drawn on
// the main window's visual, not the screen's.

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <unistd.h>
// After GoogleTest, which has names Xlib defines as macros.
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/x11/testing/x11_probe.h"
#include "platform/x11/x11_backend.h"
#include "tests/platform/x11/x11_window_fixture.h"
#include "tests/support/backend_test_support.h"
#include "tests/support/display_environment.h"
#include "tests/support/virtual_display.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

class X11ErrorBoxTest : public X11WindowTest {
 protected:
  // The display and the main window showing a picture; the caller returns
  // when the test was skipped (no X server).
  void ShowMainWindow(const support::VirtualDisplayOptions& options = {}) {
    StartDisplay(options);
    if (IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    picture_ = CopyOversizedPattern(*window_);
    mainWindow_ = shown_;
    x11_test::Sync(*backend_);
    while (backend_->PollEvent()) {
    }
  }

  // Shows the box while `drive` runs on another thread with the box's
  // window (0 if none appeared); returns once the box is closed.
  void WithBox(const std::function<void(::Window box)>& drive) {
    std::thread driver([&] {
      const ::Window box = display_->WaitForWindowOf(getpid(), 5s, mainWindow_);
      drive(box);
    });
    backend_->ShowErrorBox("[Kibra]", "System Error.  Code: 5.\r\nAccess is denied.");
    driver.join();
  }

  // The pixels of the main window, shown as `shown`, that differ from its
  // picture outside the box (`box` on the screen).
  int DifferingOutside(const support::ScreenImage& shown, const support::ScreenRect& box) const {
    const WindowDescription description = MainWindowDescription();
    const int left = box.x - description.Left, top = box.y - description.Top;
    int differing = 0;
    for (int y = 0; y < description.ClientHeight; ++y) {
      for (int x = 0; x < description.ClientWidth; ++x) {
        if (x >= left && x < left + box.width && y >= top && y < top + box.height) continue;
        const std::uint8_t* seen = shown.Pixel(x, y);
        const std::uint8_t* kept = &picture_[(std::size_t(y) * description.ClientWidth + x) * 4];
        differing += seen[0] != kept[0] || seen[1] != kept[1] || seen[2] != kept[2];
      }
    }
    return differing;
  }

  std::vector<std::uint8_t> picture_;
  ::Window mainWindow_ = 0;
};

TEST_F(X11ErrorBoxTest, HoldsEventsBackKeepsTheWindowPaintedAndLetsOneTickWait) {
  ASSERT_NO_FATAL_FAILURE(ShowMainWindow());
  if (IsSkipped()) return;
  const WindowDescription description = MainWindowDescription();
  const int timer = backend_->StartTimer(10);
  ::Window shownBox = 0;
  std::optional<support::ScreenRect> boxRect;
  std::optional<support::ScreenImage> shownAgain;  // the client area after unmap and map
  WithBox([&](::Window box) {
    shownBox = box;
    if (box == 0) return;  // the box never showed: nothing to close
    boxRect = display_->Rectangle(box);
    display_->ClickAt(description.Left + 20, description.Top + 30);
    display_->Unmap(mainWindow_);
    display_->Map(mainWindow_);
    // The repaint comes when the program has read the exposure: the window
    // is read again until it shows its picture, for a few seconds at most.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    do {
      std::this_thread::sleep_for(50ms);
      shownAgain = display_->Grab(mainWindow_, description.ClientWidth, description.ClientHeight);
    } while (shownAgain && boxRect && DifferingOutside(*shownAgain, *boxRect) != 0 &&
             std::chrono::steady_clock::now() < deadline);
    display_->KeyDown(XK_Escape);
    display_->KeyUp(XK_Escape);
  });
  ASSERT_NE(shownBox, 0u) << "no box appeared";
  ASSERT_TRUE(boxRect && shownAgain);

  // Everything the box held back, in order: one tick for half a second of
  // a 10 ms timer, and the click.
  int ticks = 0;
  std::optional<Event> click;
  while (std::optional<Event> event = backend_->PollEvent()) {
    if (event->What == Event::Kind::Timer) ++ticks;
    if (event->What == Event::Kind::MouseDown) click = event;
  }
  EXPECT_EQ(ticks, 1);
  ASSERT_TRUE(click) << "the click on the window while the box was open was lost";
  EXPECT_EQ(click->Position, (Point{20, 30}));
  backend_->StopTimer(timer);

  // Shown again with the box open, the window held its picture wherever the
  // box does not cover it.
  EXPECT_EQ(DifferingOutside(*shownAgain, *boxRect), 0)
      << "the window was not repainted while the box was open";
}

TEST_F(X11ErrorBoxTest, ClosesWhenAnotherClientDestroysIt) {
  ASSERT_NO_FATAL_FAILURE(ShowMainWindow());
  if (IsSkipped()) return;
  ::Window destroyed = 0;
  WithBox([&](::Window box) {
    if (box == 0) return;
    destroyed = box;
    XDestroyWindow(display_->Connection(), box);
    XSync(display_->Connection(), False);
  });
  ASSERT_NE(destroyed, 0u) << "no box appeared";
  // The loop goes on: the errors of the box's last requests on its gone
  // windows are survived.
  const int timer = backend_->StartTimer(1);
  EXPECT_EQ(NextOfKind(*backend_, Event::Kind::Timer).TimerId, timer);
  backend_->StopTimer(timer);
}

// Another client sends the box a DestroyNotify of itself while it still
// exists: the box stays open until it is closed.
TEST_F(X11ErrorBoxTest, IsCentredOverTheWindowAndOutlivesAForgedDestruction) {
  ASSERT_NO_FATAL_FAILURE(ShowMainWindow());
  if (IsSkipped()) return;
  std::atomic<bool> returned = false;
  bool openAfterTheForgery = false;
  std::optional<support::ScreenRect> boxRect;
  std::thread driver([&] {
    const ::Window box = display_->WaitForWindowOf(getpid(), 5s, mainWindow_);
    if (box == 0) return;
    boxRect = display_->Rectangle(box);
    Display* other = display_->Connection();
    XEvent forged{};
    forged.xdestroywindow.type = DestroyNotify;
    forged.xdestroywindow.event = box;
    forged.xdestroywindow.window = box;
    XSendEvent(other, box, False, StructureNotifyMask, &forged);
    XSync(other, False);
    std::this_thread::sleep_for(300ms);
    openAfterTheForgery = !returned;
    display_->KeyDown(XK_Escape);
    display_->KeyUp(XK_Escape);
  });
  backend_->ShowErrorBox("[Kibra]", "System Error.  Code: 5.\r\nAccess is denied.");
  returned = true;
  driver.join();
  ASSERT_TRUE(boxRect) << "no box appeared";
  EXPECT_TRUE(openAfterTheForgery) << "the box closed at a DestroyNotify another client sent";
  const std::optional<support::ScreenRect> main = display_->Rectangle(mainWindow_);
  ASSERT_TRUE(main);
  EXPECT_EQ(boxRect->x, main->x + (main->width - boxRect->width) / 2);
  EXPECT_EQ(boxRect->y, main->y + (main->height - boxRect->height) / 2);
}

TEST_F(X11ErrorBoxTest, AStopSignalClosesItAndThenTheWindow) {
  ASSERT_NO_FATAL_FAILURE(ShowMainWindow());
  if (IsSkipped()) return;
  bool shown = false;
  WithBox([&](::Window box) {
    shown = box != 0;
    std::raise(SIGTERM);
  });
  ASSERT_TRUE(shown) << "no box appeared";
  EXPECT_EQ(backend_->WaitEvent().What, Event::Kind::Close);
  EXPECT_EQ(display_->WaitForWindowOf(getpid(), 0ms, mainWindow_), 0u) << "the box is still up";
}

TEST_F(X11ErrorBoxTest, IsDrawnOnTheMainWindowsVisualOnAGrayScaleScreen) {
  // The screen's own visual is GrayScale; the program draws on a TrueColor
  // one of the screen, and so must the box, or its text shows as bars.
  ASSERT_NO_FATAL_FAILURE(ShowMainWindow({.Depths = {8}, .Arguments = {"-cc", "1"}}));
  if (IsSkipped()) return;
  ASSERT_EQ(display_->VisualClass(DefaultRootWindow(display_->Connection())), GrayScale);
  std::optional<int> boxClass;
  int ink = -1, paper = -1;
  WithBox([&](::Window box) {
    if (box == 0) return;
    boxClass = display_->VisualClass(box);
    // The text is drawn once the box has read its exposure: read again
    // until it shows, for a few seconds at most.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (ink <= 100 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(50ms);
      for (const ::Window part : display_->Children(box)) {
        if (display_->Title(part) == "OK") continue;
        const std::optional<support::ScreenRect> rect = display_->Rectangle(part);
        if (!rect) continue;
        const std::optional<support::ScreenImage> text = display_->Grab(part, rect->width, rect->height);
        if (!text) continue;
        ink = paper = 0;
        for (std::size_t i = 0; i < text->bytes.size(); i += 4) {
          ink += text->bytes[i + 1] < 100;
          paper += text->bytes[i + 1] > 200;
        }
      }
    }
    display_->KeyDown(XK_Return);
    display_->KeyUp(XK_Return);
  });
  EXPECT_EQ(boxClass, TrueColor);
  EXPECT_EQ(display_->VisualClass(mainWindow_), TrueColor);
  // Glyphs: some ink on mostly paper, not solid bars.
  EXPECT_GT(ink, 100);
  EXPECT_GT(paper, ink);
}

}  // namespace
}  // namespace platform
