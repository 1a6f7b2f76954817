// The X11 backend on a private Xvfb display, in the test's own process:
// the window shows exactly the frames copied to it (lent, copied, through
// the connection), ticks keep their timer, the loop hands out every event
// it has read before it waits, stop signals close the window, and an error
// of the server ends the program with one line.

#include "platform/x11/x11_backend.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>
// After GoogleTest, which has names Xlib defines as macros.
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/error.h"
#include "platform/core/services.h"
#include "platform/memory/memory_backend.h"
#include "platform/x11/testing/x11_probe.h"
#include "tests/platform/x11/x11_window_fixture.h"
#include "tests/support/backend_test_support.h"
#include "tests/support/display_environment.h"
#include "tests/support/virtual_display.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// The System V shared memory segments this process made, from the
// kernel's list.
int SystemVSegmentsOf(pid_t pid) {
  std::ifstream list("/proc/sysvipc/shm");
  std::string line;
  std::getline(list, line);  // the heading
  int segments = 0;
  while (std::getline(list, line)) {
    std::istringstream fields(line);
    long key = 0, id = 0, perms = 0, size = 0, creator = 0;
    fields >> key >> id >> perms >> size >> creator;
    segments += creator == pid;
  }
  return segments;
}

class X11BackendTest : public X11WindowTest {
 protected:
  void SetUp() override { StartDisplay(); }
};

TEST_F(X11BackendTest, ShowsTheBackgroundThenExactlyTheFrameCopied) {
  ASSERT_NO_FATAL_FAILURE(OpenWindow());
  EXPECT_EQ(DifferingPixels(std::vector<std::uint8_t>(540 * 400 * 4, 0)), 0);
  const std::vector<std::uint8_t> expected = CopyOversizedPattern(*window_);
  x11_test::Sync(*backend_);
  EXPECT_EQ(DifferingPixels(expected), 0);
  EXPECT_TRUE(x11_test::CaptureClient(*backend_) == expected);
  window_.reset();
  EXPECT_THROW(x11_test::CaptureClient(*backend_), PlatformError);
}

TEST_F(X11BackendTest, LentPixelsAreShownFromWhereTheyWereDrawnAndWaitForTheServer) {
  ASSERT_NO_FATAL_FAILURE(OpenWindow());
  ASSERT_TRUE(x11_test::SharesMemory(*backend_));
  // Wider and higher than the client area, as the form's back buffer is.
  constexpr std::int32_t width = 600, height = 450;
  const std::unique_ptr<PixelStorage> storage = backend_->LendPixels(width, height);
  ASSERT_NE(storage, nullptr);
  const BitmapHandle handle{storage->Data(), width, height, 4 * width, PixelFormat::pf32bit,
                            nullptr, storage.get()};
  for (const std::uint8_t fourth : {0x00, 0x7F}) {
    SCOPED_TRACE("frame with fourth byte " + std::to_string(fourth));
    // Written only once the server is past the last put.
    storage->AwaitWritable();
    const std::vector<std::uint8_t> frame = PatternFrame(width, height, fourth);
    std::copy(frame.begin(), frame.end(), storage->Data());
    // The part from (30, 20): pixel (x, y) of the window is (x + 30, y + 20)
    // of the frame.
    BitBlt(*window_, 0, 0, 540, 400, handle, 30, 20, RasterOp::SRCCOPY);
    x11_test::Sync(*backend_);
    std::vector<std::uint8_t> expected;
    for (int y = 0; y < 400; ++y) {
      const auto row = frame.begin() + (std::ptrdiff_t(y + 20) * width + 30) * 4;
      expected.insert(expected.end(), row, row + 540 * 4);
    }
    EXPECT_EQ(DifferingPixels(expected), 0);
  }
  storage->AwaitWritable();
}

TEST_F(X11BackendTest, MakesNoSystemVSharedMemory) {
  ASSERT_NO_FATAL_FAILURE(OpenWindow());
  const std::unique_ptr<PixelStorage> storage = backend_->LendPixels(540, 400);
  CopyOversizedPattern(*window_);
  x11_test::Sync(*backend_);
  // No id that could name another process's segment on the server's side,
  // and none left behind if the program were killed now.
  EXPECT_EQ(SystemVSegmentsOf(getpid()), 0);
}

class X11BackendWithoutSharedMemory : public X11BackendTest {
 protected:
  void SetUp() override { StartDisplay({.Depths = {24}, .Arguments = {"-extension", "MIT-SHM"}}); }
};

TEST_F(X11BackendWithoutSharedMemory, PutsExactFramesThroughTheConnection) {
  ASSERT_NO_FATAL_FAILURE(OpenWindow());
  EXPECT_FALSE(x11_test::SharesMemory(*backend_));
  EXPECT_EQ(backend_->LendPixels(600, 450), nullptr);
  testing::internal::CaptureStderr();
  std::vector<std::uint8_t> expected = CopyOversizedPattern(*window_);
  // Then a part of another frame, as a repaint puts.
  const std::vector<std::uint8_t> white(7 * 5 * 4, 0xFF);
  BitBlt(*window_, 100, 200, 7, 5, BitmapHandle{white.data(), 7, 5, 28, PixelFormat::pf32bit},
         0, 0, RasterOp::SRCCOPY);
  for (int y = 200; y < 205; ++y) {
    for (int x = 100; x < 107; ++x) {
      std::fill_n(expected.begin() + (std::ptrdiff_t(y) * 540 + x) * 4, 3, 0xFF);
    }
  }
  x11_test::Sync(*backend_);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the backend said something";
  EXPECT_EQ(DifferingPixels(expected), 0);
}

TEST_F(X11BackendTest, TicksArriveAndStopWithTheirTimer) {
  ASSERT_NO_FATAL_FAILURE(OpenWindow());
  const int id = backend_->StartTimer(1);
  EXPECT_EQ(NextOfKind(*backend_, Event::Kind::Timer).TimerId, id);
  EXPECT_EQ(NextOfKind(*backend_, Event::Kind::Timer).TimerId, id);
  backend_->StopTimer(id);
  // Nothing of the stopped timer is delivered: a tick already waiting is dropped.
  while (const std::optional<Event> event = backend_->PollEvent()) {
    EXPECT_NE(event->What, Event::Kind::Timer);
  }
}

TEST_F(X11BackendTest, OneTickWaitsWhileTheLoopIsHeldUp) {
  ASSERT_NO_FATAL_FAILURE(OpenWindow());
  using Clock = std::chrono::steady_clock;
  const Clock::time_point started = Clock::now();
  const int id = backend_->StartTimer(100);
  // Nothing else comes: the wait itself has to end at the due time.
  EXPECT_EQ(NextOfKind(*backend_, Event::Kind::Timer).TimerId, id);
  EXPECT_GE(Clock::now() - started, 100ms);
  // Held up past two due times (at least), the loop owes one tick, not
  // two; a stopped timer owes none.
  std::this_thread::sleep_for(250ms);
  EXPECT_EQ(x11_test::WaitingTicks(*backend_), 1);
  EXPECT_EQ(NextOfKind(*backend_, Event::Kind::Timer).TimerId, id);
  backend_->StopTimer(id);
  EXPECT_EQ(x11_test::WaitingTicks(*backend_), 0);
}

TEST_F(X11BackendTest, AnEventReadWithThePointerComesBeforeTheNextTick) {
  ASSERT_NO_FATAL_FAILURE(OpenWindow());
  // A tick far off: the event must not wait for it.
  const int id = backend_->StartTimer(30000);
  // Another client makes the server expose the window; once it is synced
  // the exposure is on its way to us, ahead of the pointer's answer, so
  // reading the pointer reads the exposure too.
  XClearArea(display_->Connection(), shown_, 0, 0, 10, 10, True);
  XSync(display_->Connection(), False);
  backend_->CursorPos();
  const Event next = backend_->WaitEvent();
  EXPECT_EQ(next.What, Event::Kind::Paint) << "the exposure waited";
  backend_->StopTimer(id);
}

// A window of a colour that zeroed memory is not: repainted before any
// frame was copied, it shows that colour, not the memory's black.
TEST_F(X11BackendTest, ARepaintBeforeTheFirstFrameShowsTheBackground) {
  backend_ = std::make_unique<X11Backend>();
  WindowDescription description = MainWindowDescription();
  description.Color = RGB(0x12, 0x34, 0x56);
  window_ = backend_->CreateMainWindow(description);
  shown_ = display_->WaitForWindowOf(getpid(), 5s);
  ASSERT_NE(shown_, 0u) << "the window was not shown";
  ASSERT_TRUE(x11_test::SharesMemory(*backend_));
  x11_test::Repaint(*backend_);
  x11_test::Sync(*backend_);
  std::vector<std::uint8_t> background(540 * 400 * 4, 0);
  for (std::size_t i = 0; i < background.size(); i += 4) {
    background[i] = 0x56;
    background[i + 1] = 0x34;
    background[i + 2] = 0x12;
  }
  EXPECT_EQ(DifferingPixels(background), 0);
}

// What the window tells the window manager it takes part in: the close
// box's message and the pings, read back from the server.
TEST_F(X11BackendTest, NamesTheCloseAndThePingAsItsProtocols) {
  ASSERT_NO_FATAL_FAILURE(OpenWindow());
  const std::optional<std::vector<std::string>> protocols =
      display_->AtomProperty(shown_, "WM_PROTOCOLS");
  ASSERT_TRUE(protocols) << "no WM_PROTOCOLS";
  EXPECT_EQ(std::set<std::string>(protocols->begin(), protocols->end()),
            (std::set<std::string>{"WM_DELETE_WINDOW", "_NET_WM_PING"}));
}

// A window manager's ping, which makes no platform event, is answered on
// the root window with the window's own message.
TEST_F(X11BackendTest, AnswersAPingOnTheRootWindow) {
  ASSERT_NO_FATAL_FAILURE(OpenWindow());
  Display* manager = display_->Connection();
  const ::Window root = DefaultRootWindow(manager);
  XSelectInput(manager, root, SubstructureNotifyMask);
  XEvent ping{};
  ping.xclient.type = ClientMessage;
  ping.xclient.window = shown_;
  ping.xclient.message_type = XInternAtom(manager, "WM_PROTOCOLS", False);
  ping.xclient.format = 32;
  ping.xclient.data.l[0] = static_cast<long>(XInternAtom(manager, "_NET_WM_PING", False));
  ping.xclient.data.l[1] = 4242;  // the time stamp, echoed
  ping.xclient.data.l[2] = static_cast<long>(shown_);
  XSendEvent(manager, shown_, False, NoEventMask, &ping);
  XSync(manager, False);
  // The loop reads the ping while it waits for a tick.
  const int id = backend_->StartTimer(50);
  EXPECT_EQ(NextOfKind(*backend_, Event::Kind::Timer).TimerId, id);
  backend_->StopTimer(id);
  x11_test::Sync(*backend_);
  bool answered = false;
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (!answered && std::chrono::steady_clock::now() < deadline) {
    while (!answered && XPending(manager) > 0) {
      XEvent event{};
      XNextEvent(manager, &event);
      answered = event.type == ClientMessage && event.xclient.window == root &&
                 event.xclient.data.l[0] == ping.xclient.data.l[0] &&
                 event.xclient.data.l[1] == 4242 &&
                 event.xclient.data.l[2] == static_cast<long>(shown_);
    }
    if (!answered) std::this_thread::sleep_for(10ms);
  }
  XSelectInput(manager, root, NoEventMask);
  EXPECT_TRUE(answered) << "no answer to the ping reached the root window";
}

// Xlib keeps one error handler for the whole process: the ones there
// before the backend are there again once it has gone.
int TestsOwnErrorHandler(Display*, XErrorEvent*) { return 0; }
int TestsOwnLostHandler(Display*) { return 0; }

TEST_F(X11BackendTest, PutsBackXlibsHandlersWhenItEnds) {
  const XErrorHandler errorBefore = XSetErrorHandler(TestsOwnErrorHandler);
  const XIOErrorHandler lostBefore = XSetIOErrorHandler(TestsOwnLostHandler);
  ASSERT_NO_FATAL_FAILURE(OpenWindow());
  window_.reset();
  backend_.reset();
  EXPECT_EQ(XSetErrorHandler(errorBefore), &TestsOwnErrorHandler);
  EXPECT_EQ(XSetIOErrorHandler(lostBefore), &TestsOwnLostHandler);
}

// Another client exposes the window again and again, then asks it to
// close: the exposures that arrive together make one repaint, so a flood
// of them cannot hold the loop in repaints.
TEST_F(X11BackendTest, AFloodOfExposuresMakesFewRepaints) {
  ASSERT_NO_FATAL_FAILURE(OpenWindow());
  constexpr int Exposures = 10000;
  for (int i = 0; i < Exposures; ++i) XClearArea(display_->Connection(), shown_, 0, 0, 4, 4, True);
  display_->RequestClose(shown_);
  XSync(display_->Connection(), False);
  int repaints = 0;
  while (true) {
    const Event event = backend_->WaitEvent();
    if (event.What == Event::Kind::Close) break;
    repaints += event.What == Event::Kind::Paint;
  }
  // The socket is read in pieces of a few kilobytes, each a repaint at most.
  EXPECT_GE(repaints, 1);
  EXPECT_LE(repaints, Exposures / 50) << "of " << Exposures << " exposures";
}

TEST_F(X11BackendTest, ExposuresThatComeWhileARepaintWaitsAreOneRepaint) {
  ASSERT_NO_FATAL_FAILURE(OpenWindow());
  while (backend_->PollEvent()) {
  }
  // Three separate exposures of the window from another client, all read
  // before the program takes any: the waiting repaint redraws everything.
  for (int i = 0; i < 3; ++i) XClearArea(display_->Connection(), shown_, i * 10, 0, 5, 5, True);
  XSync(display_->Connection(), False);
  x11_test::Sync(*backend_);
  int repaints = 0;
  while (const std::optional<Event> event = backend_->PollEvent()) {
    repaints += event->What == Event::Kind::Paint;
  }
  EXPECT_EQ(repaints, 1);
  // Once taken, the next exposure repaints again.
  XClearArea(display_->Connection(), shown_, 0, 0, 5, 5, True);
  XSync(display_->Connection(), False);
  EXPECT_EQ(NextOfKind(*backend_, Event::Kind::Paint).What, Event::Kind::Paint);
}

TEST_F(X11BackendTest, StopSignalsCloseTheWindowBeforeAnyTickThatFellDue) {
  ASSERT_NO_FATAL_FAILURE(OpenWindow());
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    const int id = backend_->StartTimer(1);
    std::this_thread::sleep_for(5ms);  // a tick is due, whatever the scheduling
    std::raise(signal);
    EXPECT_EQ(backend_->WaitEvent().What, Event::Kind::Close);
    backend_->StopTimer(id);
  }
}

// The whole loop: creation, ticks through the message loop with the
// pointer read, and the close that a stop signal asks for.
class CountingForm : public Form {
 public:
  CountingForm() : Form(MainWindowDescription()), Timer1(*this) {
    Timer1.SetInterval(1);
    OnCreate = [this] { created = true; };
    Timer1.OnTimer = [this] {
      ++ticks;
      GetCursorPos();
      if (ticks == 3) std::raise(SIGTERM);
    };
  }
  TTimer Timer1;
  bool created = false;
  int ticks = 0;
};

TEST_F(X11BackendTest, RunsTheMessageLoopUntilAStopSignal) {
  Application().Initialize(std::make_unique<X11Backend>());
  Application().SetTitle("[Kibra]");
  std::unique_ptr<CountingForm> form;
  testing::internal::CaptureStderr();
  Application().CreateForm(form);
  Application().Run();
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(form->created);
  // The signal comes before the ticks that fell due after it, every time.
  EXPECT_EQ(form->ticks, 3);
  EXPECT_EQ(errors, "");
  form.reset();
  UseMemoryBackend();
}

// Another client frees the window's graphics context under it: the next
// frame's put is refused, and the program ends with one line, status 1.
void FrameAfterTheContextIsFreed(support::VirtualDisplay& display) {
  X11Backend backend;
  std::unique_ptr<NativeWindow> window = backend.CreateMainWindow(MainWindowDescription());
  const ::Window shown = display.WaitForWindowOf(getpid(), 5s);
  if (shown == 0) std::_Exit(3);
  x11_test::Sync(backend);
  // The context's id comes right after the window's.
  xcb_connection_t* other = XGetXCBConnection(display.Connection());
  xcb_free_gc(other, static_cast<xcb_gcontext_t>(shown + 1));
  XSync(display.Connection(), False);
  CopyOversizedPattern(*window);
  for (int i = 0; i < 100; ++i) backend.PollEvent(), x11_test::Sync(backend);
  std::_Exit(0);  // survived: not what is expected
}

TEST_F(X11BackendTest, AnErrorOfTheServerEndsTheProgramWithOneLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(FrameAfterTheContextIsFreed(*display_), testing::ExitedWithCode(1),
              "^kibra: the X server refused [^\n]* \\(BadGC, value 0x[0-9a-f]+\\)\n$");
}

}  // namespace
}  // namespace platform
