// Ticks under pressure, through the X11 backend on a private Xvfb display
// and the real message loop: a tick handler that blocks for 500 ms at a time,
// and an error box held open. These tests block on purpose, for a few
// seconds each; scripts/flood.sh runs them for minutes.
//
// While the loop is held up, a typist thread types characters through the
// server and has the window exposed. Afterwards: no two ticks came
// together (never more than one waited), every character arrived, in
// order, every exposure was answered by a repaint after it (those that
// came while a repaint waited by that one), and the ticks came back at
// about ten a second. Behind
// the error box the backend is asked what it owes when the box closes. The bounds on rates are loose on purpose: they tell a
// working timer from a broken one, not a fast machine from a slow one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/error.h"
#include "platform/core/form.h"
#include "platform/memory/memory_backend.h"
#include "platform/x11/testing/x11_probe.h"
#include "platform/x11/x11_backend.h"
#include "tests/support/display_environment.h"
#include "tests/support/virtual_display.h"
// After GoogleTest and the display, as Xlib's macros would break them.
#include <X11/keysym.h>

namespace {

using platform::Application;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// A duration in seconds from the environment, for the long runs.
Seconds SecondsFromEnvironment(const char* name, double fallback) {
  const char* text = std::getenv(name);
  return Seconds(text != nullptr ? std::atof(text) : fallback);
}

platform::WindowDescription TestWindow() {
  platform::WindowDescription description;
  description.Left = 209;
  description.Top = 113;
  description.Border = platform::BorderStyle::bsDialog;
  description.Caption = "flood";
  description.ClientWidth = 540;
  description.ClientHeight = 400;
  return description;
}

// A form with the program's 100 ms timer whose handlers only record what
// they were given; the test decides what a tick does.
class RecordingForm : public platform::Form {
 public:
  RecordingForm() : platform::Form(TestWindow()), Timer1(*this) {
    Timer1.SetInterval(100);
    Timer1.OnTimer = [this] {
      ticks.push_back(Clock::now());
      if (onTick) onTick();
    };
    OnKeyPress = [this](char& key) { keys += key; };
    OnPaint = [this] {
      ++paints;
      lastPaint = Clock::now();
    };
  }
  platform::TTimer Timer1;
  std::function<void()> onTick;
  std::vector<Clock::time_point> ticks;
  std::string keys;
  int paints = 0;
  Clock::time_point lastPaint;

  int TicksBetween(Clock::time_point from, Clock::time_point to) const {
    int n = 0;
    for (const Clock::time_point t : ticks) n += t >= from && t < to;
    return n;
  }
};

// Types a character every 20 ms and asks for a repaint every 100 ms,
// through the X server as a user and another client would, until stopped;
// remembers what it sent. Then asks the window to close, behind all it sent.
class Typist {
 public:
  Typist(support::VirtualDisplay& display, ::Window window)
      : thread_([this, &display, window](std::stop_token stop) {
          display.Focus(window);
          for (int i = 0; !stop.stop_requested(); ++i) {
            const char key = static_cast<char>('a' + i % 26);
            display.KeyDown(XK_a + static_cast<unsigned long>(i % 26));
            display.KeyUp(XK_a + static_cast<unsigned long>(i % 26));
            typed_ += key;
            if (i % 5 == 0) {
              XClearArea(display.Connection(), window, 0, 0, 4, 4, True);
              XFlush(display.Connection());
              ++exposures_;
              lastExposure_ = Clock::now();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
          display.RequestClose(window);
        }) {}
  // Stops typing and asks for the close; what it sent may be read afterwards.
  void Stop() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
  }
  const std::string& Typed() const { return typed_; }
  int Exposures() const { return exposures_; }
  Clock::time_point LastExposure() const { return lastExposure_; }

 private:
  std::string typed_;
  int exposures_ = 0;
  Clock::time_point lastExposure_;
  std::jthread thread_;
};

// The X11 backend with an error box that stays open for `hold`, as a user
// who leaves it alone would.
class HeldBoxBackend final : public platform::Backend {
 public:
  explicit HeldBoxBackend(Seconds hold)
      : x11_(std::make_unique<platform::X11Backend>()), hold_(hold) {}

  struct Box {
    std::string title, text;
    int ticksWaitingAtClose = 0;
    Clock::time_point closed;
  };
  const std::vector<Box>& Boxes() const { return boxes_; }

  void SetApplicationTitle(std::string_view title) override { x11_->SetApplicationTitle(title); }
  std::unique_ptr<platform::NativeWindow> CreateMainWindow(
      const platform::WindowDescription& description) override {
    return x11_->CreateMainWindow(description);
  }
  int StartTimer(int intervalMs) override { return x11_->StartTimer(intervalMs); }
  void StopTimer(int id) override { x11_->StopTimer(id); }
  platform::Event WaitEvent() override { return x11_->WaitEvent(); }
  std::optional<platform::Event> PollEvent() override { return x11_->PollEvent(); }
  platform::Point CursorPos() override { return x11_->CursorPos(); }
  platform::SystemTime Now() override { return x11_->Now(); }
  platform::Colour SysColor(int index) override { return x11_->SysColor(index); }
  void ShowErrorBox(std::string_view title, std::string_view text) override {
    std::this_thread::sleep_for(hold_);
    boxes_.push_back({std::string(title), std::string(text), platform::x11_test::WaitingTicks(*x11_), Clock::now()});
  }

 private:
  std::unique_ptr<platform::X11Backend> x11_;
  Seconds hold_;
  std::vector<Box> boxes_;
};

class TickFlood : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    display_ = support::VirtualDisplay::Start(why);
    if (!display_) GTEST_SKIP() << "skipped, no X server could be started: " << why;
    environment_.emplace(display_->Name());
    Application().SetTitle("[Kibra]");
  }
  void TearDown() override {
    if (typist_) typist_->Stop();
    form_.reset();
    platform::UseMemoryBackend();  // the application lets go of the display
  }

  // Creates the form and runs the message loop with a typist until a
  // handler calls Quit and the close arrives.
  void RunLoop(const std::function<void(RecordingForm&)>& arrange) {
    Application().CreateForm(form_);
    arrange(*form_);
    const ::Window window = display_->WaitForWindowOf(getpid(), std::chrono::seconds(5));
    ASSERT_NE(window, 0u) << "the window was not shown";
    typist_.emplace(*display_, window);
    Application().Run();
  }

  // Stops the typist, which then asks for the close behind all it typed.
  void Quit() { typist_->Stop(); }

  // Of the ticks that fell due while the loop was held up, one waits: it
  // comes at once, and the next one at its due time, so no three ticks
  // come within half of the 100 ms interval, as they would if two waited.
  void ExpectNothingLostAndOneTickAtMost() {
    EXPECT_EQ(form_->keys, typist_->Typed()) << "characters were lost or reordered";
    // A repaint redraws the whole window: one that waits answers every
    // exposure until it is handled, so the last exposure is answered by a
    // repaint after it, and no repaint comes without an exposure.
    ASSERT_GE(typist_->Exposures(), 1);
    EXPECT_GT(form_->lastPaint, typist_->LastExposure()) << "the last exposure went unanswered";
    EXPECT_LE(form_->paints, typist_->Exposures() + 1) << "repaints came without exposures";
    int bunched = 0;
    for (std::size_t i = 2; i < form_->ticks.size(); ++i) {
      bunched += form_->ticks[i] - form_->ticks[i - 2] < std::chrono::milliseconds(50);
    }
    EXPECT_EQ(bunched, 0) << "ticks came in bunches: more than one waited";
  }

  std::unique_ptr<support::VirtualDisplay> display_;
  std::optional<support::DisplayEnvironment> environment_;
  std::unique_ptr<RecordingForm> form_;
  std::optional<Typist> typist_;
};

TEST_F(TickFlood, ABlockingHandlerHoldsBackTicksButLosesNothingElse) {
  const Seconds flood = SecondsFromEnvironment("KIBRA_FLOOD_SECONDS", 6);
  const Seconds recovery(2);
  Application().Initialize(std::make_unique<platform::X11Backend>());
  Clock::time_point start, floodOver, quit;
  bool quitting = false;
  RunLoop([&](RecordingForm& form) {
    start = Clock::now();
    floodOver = start;
    form.onTick = [&] {
      const Clock::time_point now = Clock::now();
      if (now - start < flood) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        floodOver = Clock::now();
      } else if (now - floodOver > recovery && !quitting) {
        quitting = true;
        quit = now;
        Quit();
      }
    };
  });
  ExpectNothingLostAndOneTickAtMost();

  // Each blocked tick takes 500 ms and the one that waited comes straight
  // after it: about two ticks a second, never more than one per 500 ms.
  const int blocked = form_->TicksBetween(start, floodOver);
  const double floodSeconds = Seconds(floodOver - start).count();
  EXPECT_GE(blocked, floodSeconds / 0.5 - 2);
  EXPECT_LE(blocked, floodSeconds / 0.5 + 1);
  // Then ten a second again, with no burst of ticks saved up.
  const Clock::time_point settled = floodOver + std::chrono::milliseconds(200);
  const double rate = form_->TicksBetween(settled, quit) / Seconds(quit - settled).count();
  EXPECT_GE(rate, 5.0);
  EXPECT_LE(rate, 12.0);
  std::printf("[figures] flood %.1f s: %d blocked ticks; %zu characters sent, all delivered; "
              "%d exposures answered by %d repaints; then %.1f ticks/s\n",
              floodSeconds, blocked, form_->keys.size(), typist_->Exposures(), form_->paints,
              rate);
}

TEST_F(TickFlood, AnErrorBoxHeldOpenLetsOneTickWait) {
  const Seconds hold = SecondsFromEnvironment("KIBRA_BOX_SECONDS", 3);
  const Seconds recovery(2);
  auto backend = std::make_unique<HeldBoxBackend>(hold);
  HeldBoxBackend& boxes = *backend;
  Application().Initialize(std::move(backend));
  bool quitting = false;
  Clock::time_point quit;
  RunLoop([&](RecordingForm& form) {
    form.onTick = [&] {
      // The first tick fails as a platform call does, into the error box.
      if (form.ticks.size() == 1) {
        throw platform::PlatformError(platform::ErrorAccessDenied, "Access is denied");
      }
      if (!boxes.Boxes().empty() && Clock::now() - boxes.Boxes()[0].closed > recovery &&
          !quitting) {
        quitting = true;
        quit = Clock::now();
        Quit();
      }
    };
  });
  ExpectNothingLostAndOneTickAtMost();

  ASSERT_EQ(boxes.Boxes().size(), 1u);
  const HeldBoxBackend::Box& box = boxes.Boxes()[0];
  EXPECT_EQ(box.title, "[Kibra]");
  EXPECT_EQ(box.text, "System Error.  Code: 5.\r\nAccess is denied.");
  EXPECT_EQ(box.ticksWaitingAtClose, 1) << "one tick waits behind the box, and only one";
  // The tick that waited comes at once, then ten a second.
  ASSERT_GE(form_->ticks.size(), 2u);
  EXPECT_LT(Seconds(form_->ticks[1] - box.closed).count(), 0.5);
  const Clock::time_point settled = box.closed + std::chrono::milliseconds(200);
  const double rate = form_->TicksBetween(settled, quit) / Seconds(quit - settled).count();
  EXPECT_GE(rate, 5.0);
  EXPECT_LE(rate, 12.0);
  std::printf("[figures] error box held %.1f s: %d tick waiting when it closed; %zu "
              "characters sent, all delivered; %d exposures answered by %d repaints; then %.1f "
              "ticks/s\n",
              hold.count(), box.ticksWaitingAtClose, form_->keys.size(), typist_->Exposures(),
              form_->paints, rate);
}

}  // namespace
