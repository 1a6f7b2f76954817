// Ticks under pressure, through the SDL backend on SDL's dummy video driver
// and the real message loop: a tick handler that blocks for 500 ms at a time,
// and an error box held open. These tests block on purpose, for a few
// seconds each; scripts/flood.sh runs them for minutes.
//
// While the loop is held up, a watcher thread counts the ticks waiting in
// SDL's queue every few milliseconds, and a typist thread pushes characters
// and repaint requests into it. Afterwards: never more than one tick waited,
// every character and repaint arrived, in order, and the ticks came back at
// about ten a second. Behind the error box no tick is queued at all (the
// loop posts them), so there the backend is asked what it owes when the box
// closes. The bounds on rates are loose on purpose: they tell a
// working timer from a broken one, not a fast machine from a slow one.

#include <gtest/gtest.h>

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
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/testing/injected_sdl_events.h"
#include "platform/sdl/testing/sdl_probe.h"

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
    OnPaint = [this] { ++paints; };
  }
  platform::TTimer Timer1;
  std::function<void()> onTick;
  std::vector<Clock::time_point> ticks;
  std::string keys;
  int paints = 0;

  int TicksBetween(Clock::time_point from, Clock::time_point to) const {
    int n = 0;
    for (const Clock::time_point t : ticks) n += t >= from && t < to;
    return n;
  }
};

// Counts the ticks in SDL's queue until stopped; keeps the largest count.
class QueueWatcher {
 public:
  QueueWatcher()
      : thread_([this](std::stop_token stop) {
          while (!stop.stop_requested()) {
            int queued = 0;
            try {
              queued = platform::sdl_test::QueuedTicks();
            } catch (const platform::PlatformError&) {
              failed_ = true;
              return;
            }
            if (queued > most_) most_ = queued;
            ++samples_;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }
        }) {}
  // Stops watching; call before SDL shuts down.
  void Stop() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
  }
  int Most() const { return most_; }
  int Samples() const { return samples_; }
  bool Failed() const { return failed_; }

 private:
  std::atomic<int> most_{0};
  std::atomic<int> samples_{0};
  std::atomic<bool> failed_{false};
  std::jthread thread_;
};

// Pushes a character every 20 ms and a repaint request every 100 ms into
// the window until stopped; remembers what it pushed.
class Typist {
 public:
  explicit Typist(const platform::NativeWindow& window)
      : thread_([this, &window](std::stop_token stop) {
          for (int i = 0; !stop.stop_requested(); ++i) {
            try {
              const char key = static_cast<char>('a' + i % 26);
              platform::sdl_test::PushCharacter(window, key);
              typed_ += key;
              if (i % 5 == 0) {
                platform::sdl_test::PushExposure(window);
                ++exposures_;
              }
            } catch (const platform::PlatformError&) {
              failed_ = true;
              return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
  // Stops typing; what it pushed may be read afterwards.
  void Stop() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
  }
  const std::string& Typed() const { return typed_; }
  int Exposures() const { return exposures_; }
  bool Failed() const { return failed_; }

 private:
  std::string typed_;
  int exposures_ = 0;
  std::atomic<bool> failed_{false};
  std::jthread thread_;
};

// The SDL backend with an error box that stays open for `hold` instead of
// writing to standard error, as a user who leaves it alone would.
class HeldBoxBackend final : public platform::Backend {
 public:
  explicit HeldBoxBackend(Seconds hold)
      : sdl_(std::make_unique<platform::SdlBackend>(
            platform::SdlBackendOptions{.AllowHeadless = true})),
        hold_(hold) {}

  struct Box {
    std::string title, text;
    int ticksWaitingAtClose = 0;
    Clock::time_point closed;
  };
  const std::vector<Box>& Boxes() const { return boxes_; }

  void SetApplicationTitle(std::string_view title) override { sdl_->SetApplicationTitle(title); }
  std::unique_ptr<platform::NativeWindow> CreateMainWindow(
      const platform::WindowDescription& description) override {
    return sdl_->CreateMainWindow(description);
  }
  int StartTimer(int intervalMs) override { return sdl_->StartTimer(intervalMs); }
  void StopTimer(int id) override { sdl_->StopTimer(id); }
  platform::Event WaitEvent() override { return sdl_->WaitEvent(); }
  std::optional<platform::Event> PollEvent() override { return sdl_->PollEvent(); }
  platform::Point CursorPos() override { return sdl_->CursorPos(); }
  platform::SystemTime Now() override { return sdl_->Now(); }
  platform::Colour SysColor(int index) override { return sdl_->SysColor(index); }
  void ShowErrorBox(std::string_view title, std::string_view text) override {
    std::this_thread::sleep_for(hold_);
    boxes_.push_back({std::string(title), std::string(text), platform::sdl_test::WaitingTicks(*sdl_), Clock::now()});
  }

 private:
  std::unique_ptr<platform::SdlBackend> sdl_;
  Seconds hold_;
  std::vector<Box> boxes_;
};

class TickFlood : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Application().SetTitle("[Kibra]");
  }
  void TearDown() override {
    form_.reset();
    platform::UseMemoryBackend();  // the application lets go of SDL
  }

  // Creates the form and runs the message loop with a watcher and a typist
  // until a handler calls Quit.
  void RunLoop(const std::function<void(RecordingForm&)>& arrange) {
    Application().CreateForm(form_);
    arrange(*form_);
    watcher_.emplace();
    typist_.emplace(form_->Handle());
    Application().Run();
    watcher_->Stop();
  }

  // Stops the typist, so that all it typed is queued ahead of the quit event.
  void Quit() {
    typist_->Stop();
    platform::sdl_test::PushQuit();
  }

  void ExpectNothingLostAndOneTickAtMost() {
    EXPECT_FALSE(watcher_->Failed());
    EXPECT_FALSE(typist_->Failed());
    EXPECT_GT(watcher_->Samples(), 100) << "the queue was hardly watched";
    EXPECT_LE(watcher_->Most(), 1) << "more than one tick waited in the queue";
    EXPECT_EQ(form_->keys, typist_->Typed()) << "characters were lost or reordered";
    EXPECT_GE(form_->paints, typist_->Exposures()) << "repaint requests were lost";
  }

  std::unique_ptr<RecordingForm> form_;
  std::optional<QueueWatcher> watcher_;
  std::optional<Typist> typist_;
};

TEST_F(TickFlood, ABlockingHandlerHoldsBackTicksButLosesNothingElse) {
  const Seconds flood = SecondsFromEnvironment("KIBRA_FLOOD_SECONDS", 6);
  const Seconds recovery(2);
  Application().Initialize(
      std::make_unique<platform::SdlBackend>(platform::SdlBackendOptions{.AllowHeadless = true}));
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
  std::printf("[figures] flood %.1f s: %d blocked ticks, at most %d waiting (%d samples); "
              "%zu characters and %d repaints pushed, all delivered; then %.1f ticks/s\n",
              floodSeconds, blocked, watcher_->Most(), watcher_->Samples(), form_->keys.size(),
              typist_->Exposures(), rate);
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
  std::printf("[figures] error box held %.1f s: %d tick waiting when it closed, at most %d "
              "waiting (%d samples); %zu characters and %d repaints pushed, all delivered; "
              "then %.1f ticks/s\n",
              hold.count(), box.ticksWaitingAtClose, watcher_->Most(), watcher_->Samples(),
              form_->keys.size(), typist_->Exposures(), rate);
}

}  // namespace
