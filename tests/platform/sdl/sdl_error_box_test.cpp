// The SDL backend's error box on a private Xvfb display, in the test's own
// process: while the box is open, no event reaches the program, the main
// window is repainted from its picture, a click on the window waits for the
// loop, and at most one tick of a timer waits when the box closes.

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_backend.h"
#include "tests/support/backend_test_support.h"
#include "tests/support/display_environment.h"
#include "tests/support/virtual_display.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

using e2e::DisplayEnvironment;

// What the driving thread saw and did while the box was open.
struct WhileOpen {
  ::Window box = 0;
  std::optional<e2e::ScreenRect> boxRect;
  std::optional<e2e::BgrxImage> shownAgain;  // the client area after unmap and map
};

TEST(SdlErrorBoxOnXvfb, HoldsEventsBackKeepsTheWindowPaintedAndLetsOneTickWait) {
  std::string why;
  std::unique_ptr<e2e::VirtualDisplay> display = e2e::VirtualDisplay::Start(why);
  if (!display) GTEST_SKIP() << "skipped, no X server could be started: " << why;
  const DisplayEnvironment environment(display->Name());
  SdlBackend backend;
  ASSERT_EQ(backend.VideoDriver(), "x11");
  const WindowDescription description = MainWindowDescription();
  std::unique_ptr<NativeWindow> window = backend.CreateMainWindow(description);
  const std::vector<std::uint8_t> picture = CopyOversizedPattern(*window);
  while (backend.PollEvent()) {
  }
  const ::Window mainWindow = display->WaitForWindowOf(getpid(), 5s);
  ASSERT_NE(mainWindow, 0u);
  const int timer = backend.StartTimer(10);

  // The box blocks this thread; another drives the display meanwhile.
  WhileOpen seen;
  std::thread driver([&] {
    seen.box = display->WaitForWindowOf(getpid(), 5s, mainWindow);
    if (seen.box == 0) return;  // the box never showed: nothing to close
    seen.boxRect = display->Rectangle(seen.box);
    display->ClickAt(description.Left + 20, description.Top + 30);
    display->Unmap(mainWindow);
    std::this_thread::sleep_for(200ms);
    display->Map(mainWindow);
    std::this_thread::sleep_for(300ms);
    seen.shownAgain = display->Grab(mainWindow, description.ClientWidth, description.ClientHeight);
    display->KeyDown(XK_Escape);
    display->KeyUp(XK_Escape);
  });
  backend.ShowErrorBox("[Kibra]", "System Error.  Code: 5.\r\nAccess is denied.");
  driver.join();
  ASSERT_NE(seen.box, 0u) << "no box appeared";
  ASSERT_TRUE(seen.boxRect && seen.shownAgain);

  // Everything the box held back, in order: one tick for half a second of
  // a 10 ms timer, and the click.
  int ticks = 0;
  std::optional<Event> click;
  while (std::optional<Event> event = backend.PollEvent()) {
    if (event->What == Event::Kind::Timer) ++ticks;
    if (event->What == Event::Kind::MouseDown) click = event;
  }
  EXPECT_EQ(ticks, 1);
  ASSERT_TRUE(click) << "the click on the window while the box was open was lost";
  EXPECT_EQ(click->Position, (Point{20, 30}));
  backend.StopTimer(timer);

  // Shown again with the box open, the window held its picture wherever the
  // box does not cover it.
  const e2e::ScreenRect box{seen.boxRect->x - description.Left,
                            seen.boxRect->y - description.Top, seen.boxRect->width,
                            seen.boxRect->height};
  int differing = 0;
  for (int y = 0; y < description.ClientHeight; ++y) {
    for (int x = 0; x < description.ClientWidth; ++x) {
      if (x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height) continue;
      const std::uint8_t* shown = seen.shownAgain->Pixel(x, y);
      const std::uint8_t* kept = &picture[(std::size_t(y) * description.ClientWidth + x) * 4];
      differing += shown[0] != kept[0] || shown[1] != kept[1] || shown[2] != kept[2];
    }
  }
  EXPECT_EQ(differing, 0) << "the window was not repainted while the box was open";
}

}  // namespace
}  // namespace platform
