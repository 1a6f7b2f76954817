// The SDL backend on SDL's dummy video driver, which needs no display: the
// window is real to SDL (surface, events, timers) but shows nowhere.

#include "platform/sdl/sdl_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/services.h"
#include "platform/memory/memory_backend.h"
#include "platform/sdl/testing/injected_sdl_events.h"
#include "platform/sdl/testing/sdl_probe.h"
#include "tests/support/backend_test_support.h"

namespace platform {
namespace {

// Sets an environment variable for one test and puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

constexpr SdlBackendOptions Headless{.AllowHeadless = true};


class SdlBackendTest : public ::testing::Test {
 protected:
  ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};
};

TEST_F(SdlBackendTest, RefusesADriverThatShowsNothingUnlessAllowed) {
  try {
    SdlBackend backend;
    ADD_FAILURE() << "started on " << backend.VideoDriver();
  } catch (const PlatformError& error) {
    EXPECT_EQ(error.Code(), ErrorNotSupported);
    EXPECT_NE(error.Text().find("'dummy' video driver, which shows nothing"), std::string::npos)
        << error.Text();
  }
  EXPECT_EQ(SdlBackend(Headless).VideoDriver(), "dummy");
}

TEST_F(SdlBackendTest, WithoutADisplayRefusesToStartWithAClearMessage) {
  const ScopedEnv noDriver("SDL_VIDEODRIVER", nullptr);
  const ScopedEnv noDisplay("DISPLAY", nullptr);
  const ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
  try {
    SdlBackend backend;
    ADD_FAILURE() << "started on " << backend.VideoDriver();
  } catch (const PlatformError& error) {
    EXPECT_EQ(error.Code(), ErrorNotSupported);
    EXPECT_EQ(error.Text().find("DISPLAY is not set"), 0u) << error.Text();
  }
}

TEST_F(SdlBackendTest, OpensPresentsAndClosesAWindow) {
  SdlBackend backend(Headless);
  std::unique_ptr<NativeWindow> window = backend.CreateMainWindow(MainWindowDescription());
  // The dummy driver has no frame, so the outer rectangle is the client's.
  EXPECT_EQ(window->OuterRect(), (Rect{209, 113, 749, 513}));
  EXPECT_EQ(sdl_test::CaptureClient(backend), std::vector<std::uint8_t>(540 * 400 * 4, 0));

  const std::vector<std::uint8_t> expected = CopyOversizedPattern(*window);
  EXPECT_TRUE(sdl_test::CaptureClient(backend) == expected) << "the window does not show the frame";

  window->SetTitle("[\x83\x58\x83\x52\x83\x41:12p]");

  // SDL turns a termination signal into its quit event: the close of the window.
  std::raise(SIGTERM);
  NextOfKind(backend, Event::Kind::Close);
  window.reset();
  EXPECT_THROW(sdl_test::CaptureClient(backend), PlatformError);
}

TEST_F(SdlBackendTest, TicksArriveThroughTheQueueAndStopWithTheirTimer) {
  SdlBackend backend(Headless);
  const std::unique_ptr<NativeWindow> window = backend.CreateMainWindow(MainWindowDescription());
  const int id = backend.StartTimer(1);
  EXPECT_EQ(NextOfKind(backend, Event::Kind::Timer).TimerId, id);
  EXPECT_EQ(NextOfKind(backend, Event::Kind::Timer).TimerId, id);
  backend.StopTimer(id);
  // Nothing of the stopped timer is delivered: a tick already queued is dropped.
  while (const std::optional<Event> event = backend.PollEvent()) {
    EXPECT_NE(event->What, Event::Kind::Timer);
  }
}

TEST_F(SdlBackendTest, KeepsThePictureWhenSdlReplacesTheWindowSurface) {
  SdlBackend backend(Headless);
  std::unique_ptr<NativeWindow> window = backend.CreateMainWindow(MainWindowDescription());
  const std::vector<std::uint8_t> frame = PatternFrame(540, 400, 0);
  BitBlt(*window, 0, 0, 540, 400,
         BitmapHandle{frame.data(), 540, 400, 4 * 540, PixelFormat::pf32bit, nullptr}, 0, 0,
         RasterOp::SRCCOPY);
  // One white pixel at a time onto a surface SDL has just replaced: the
  // rest must still be the frame, on a surface of another size and back on
  // one of the picture's own.
  std::vector<std::uint8_t> expected = frame;
  const std::vector<std::uint8_t> white(4, 0xFF);
  const BitmapHandle dot{white.data(), 1, 1, 4, PixelFormat::pf32bit, nullptr};
  struct Step {
    int width, height, x, y;
  };
  for (const Step step : {Step{600, 450, 7, 9}, Step{540, 400, 300, 200}}) {
    SCOPED_TRACE("surface " + std::to_string(step.width) + " x " + std::to_string(step.height));
    sdl_test::ResizeWindow(*window, step.width, step.height);
    BitBlt(*window, step.x, step.y, 1, 1, dot, 0, 0, RasterOp::SRCCOPY);
    const std::size_t at = (static_cast<std::size_t>(step.y) * 540 + step.x) * 4;
    expected[at] = expected[at + 1] = expected[at + 2] = 0xFF;
    EXPECT_TRUE(sdl_test::CaptureClient(backend) == expected) << "the window lost its picture";
  }
}

TEST_F(SdlBackendTest, TicksComeNoSoonerThanTheIntervalAndOneWaitsWhileTheLoopIsHeldUp) {
  using Clock = std::chrono::steady_clock;
  using std::chrono::milliseconds;
  SdlBackend backend(Headless);
  const std::unique_ptr<NativeWindow> window = backend.CreateMainWindow(MainWindowDescription());
  const Clock::time_point started = Clock::now();
  const int id = backend.StartTimer(100);
  // Nothing else is queued: the wait itself has to end at the due time.
  EXPECT_EQ(NextOfKind(backend, Event::Kind::Timer).TimerId, id);
  EXPECT_GE(Clock::now() - started, milliseconds(100));

  // Held up past two due times, midway to the next, the loop owes one tick,
  // not two; once it is taken nothing is owed until the next due time.
  std::this_thread::sleep_for(milliseconds(250));
  EXPECT_EQ(sdl_test::WaitingTicks(backend), 1);
  EXPECT_EQ(NextOfKind(backend, Event::Kind::Timer).TimerId, id);
  EXPECT_EQ(sdl_test::WaitingTicks(backend), 0);
  backend.StopTimer(id);
  std::this_thread::sleep_for(milliseconds(150));
  EXPECT_EQ(sdl_test::WaitingTicks(backend), 0);
}

// The whole loop: creation, ticks through the message loop, an error box
// (written to standard error, as no box can be shown) and the close.
class CountingForm : public Form {
 public:
  CountingForm() : Form(MainWindowDescription()), Timer1(*this) {
    Timer1.SetInterval(1);
    OnCreate = [this] { created = true; };
    Timer1.OnTimer = [this] {
      ++ticks;
      if (ticks == 1) GetCursorPos();  // cannot be read on the dummy driver
      if (ticks == 3) std::raise(SIGTERM);
    };
  }
  TTimer Timer1;
  bool created = false;
  int ticks = 0;
};

TEST_F(SdlBackendTest, RunsTheMessageLoopUntilTheWindowCloses) {
  Application().Initialize(std::make_unique<SdlBackend>(Headless));
  Application().SetTitle("[Kibra]");
  std::unique_ptr<CountingForm> form;
  testing::internal::CaptureStderr();
  Application().CreateForm(form);
  Application().Run();
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(form->created);
  EXPECT_EQ(form->ticks, 3);
  EXPECT_EQ(errors.find("[Kibra]: System Error.  Code: 50.\n"), 0u) << errors;
  form.reset();
  UseMemoryBackend();  // the application lets go of SDL, which shuts down
}

}  // namespace
}  // namespace platform
