// The real kibra binary's X11 backend (--backend=x11) on the Xwayland of a
// private headless sway, as most Wayland desktops show an X program: its
// frames, with the pointer painting, against the model of the program, and
// the space key, typed on the compositor, holding the generations back.
// Xwayland starts when kibra, its first client, connects. Where sway or
// Xwayland cannot start, the test says which and is skipped; where kibra
// shows no window although another X client gets through, it fails.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/life_model.h"
#include "tests/support/program_readings.h"
#include "tests/support/seed_search.h"
#include "tests/support/snapshot_replay.h"
#include "tests/support/title_expectations.h"
#include "tests/wayland/headless_sway.h"
#include "tests/wayland/held_space.h"

namespace e2e {

using namespace support;

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// Where the test's sway rule puts the X window, and its size; sway draws no
// frame around it, so the program's outer corner is the client area's.
constexpr int WindowX = 209, WindowY = 113, WindowWidth = 540, WindowHeight = 400;
constexpr auto WindowTimeout = 15s;
// The pointer at (413, 337) of the layout is (204, 224) from the window's
// corner, which maps to column 204 / 2 - 2 = 100 and row 224 / 2 - 12 = 100.
constexpr int PointerPaintsX = 413, PointerPaintsY = 337;
constexpr CellPosition PaintedCell{100, 100};
// Where the pointer waits off the window: clear of it and of the places
// Shown reads.
constexpr int PointerAwayX = 980, PointerAwayY = 724;

class xwaylandKibraOnSway : public testing::Test {
 protected:
  void SetUp() override {
    if (!FindInPath("Xwayland")) GTEST_SKIP() << "Xwayland test skipped: Xwayland is not installed";
    std::string why;
    sway_ = HeadlessSway::Start(why, {.xwayland = true});
    if (!sway_) GTEST_SKIP() << "Xwayland test skipped, sway could not start: " << why;
    const std::optional<std::string> display = sway_->XDisplay(why);
    if (!display) GTEST_SKIP() << "Xwayland test skipped, sway offers no Xwayland: " << why;
    display_ = *display;
  }

  void TearDown() override {
    if (program_ && HasFailure()) std::cerr << "kibra's output:\n" << program_->Output() << "\n";
  }

  // A Wayland desktop's environment, with the X display beside the
  // compositor: --backend=x11 takes the X one.
  std::map<std::string, std::string> XClientEnvironment() const {
    std::map<std::string, std::string> env = sway_->ClientEnvironment();
    env["DISPLAY"] = display_;
    return env;
  }

  // Whether another X client (xdpyinfo) gets through to the display: tells
  // an Xwayland that could not start from a program that failed on it.
  bool XwaylandAnswers(std::string& output) const {
    const std::optional<std::string> xdpyinfo = FindInPath("xdpyinfo");
    if (!xdpyinfo) {
      output = "xdpyinfo is not installed";
      return true;  // nothing says that Xwayland is at fault
    }
    std::optional<ChildProcess> probe =
        ChildProcess::Start(sway_->AsCompositorsUser({*xdpyinfo, "-display", display_}),
                            XClientEnvironment(), MakeTempFile("xdpyinfo"));
    if (!probe) return true;
    const std::optional<ExitStatus> status = probe->WaitFor(10s);
    output = probe->Output().substr(0, 300);
    return status && status->exited && status->code == 0;
  }

  // Starts kibra on the X display, as the user Xwayland lets in, and waits
  // for its window at its place; skips where Xwayland itself did not start.
  void StartProgram() {
    startedMs_ = UtcMillisecondsOfDay();
    program_ = ChildProcess::Start(sway_->AsCompositorsUser({KIBRA_PROGRAM, "--backend=x11"}),
                                   XClientEnvironment(), MakeTempFile("kibra"));
    ASSERT_TRUE(program_) << "could not start " << KIBRA_PROGRAM;
    const auto deadline = SteadyClock::now() + WindowTimeout;
    while (SteadyClock::now() < deadline && program_->Running()) {
      const std::optional<SwayWindow> window = sway_->XWindow();
      if (window && window->pid == program_->Pid() && window->x == WindowX &&
          window->y == WindowY && Shown()) {
        return;
      }
      std::this_thread::sleep_for(20ms);
    }
    std::string probe;
    if (!XwaylandAnswers(probe)) {
      GTEST_SKIP() << "Xwayland test skipped, Xwayland did not start on " << display_
                   << ": no X client gets through (" << probe << "); kibra said: "
                   << program_->Output();
    }
    FAIL() << "no window of kibra appeared at its place on Xwayland, although xdpyinfo got "
              "through; kibra "
           << (program_->Running() ? "still runs" : "ended") << ": " << program_->Output();
  }

  // Whether the output shows the window at its place and nowhere else.
  bool Shown() const {
    const std::optional<ScreenImage> output = sway_->Capture();
    if (!output) return false;
    const auto background = [&](int x, int y) {
      return std::memcmp(output->Pixel(x, y), output->Pixel(output->width - 1, 0), 3) == 0;
    };
    return background(0, 0) && background(WindowX - 1, WindowY - 1) &&
           !background(WindowX, WindowY) &&
           !background(WindowX + WindowWidth - 1, WindowY + WindowHeight - 1);
  }

  std::optional<Caption> ReadCaption() const {
    const std::optional<SwayWindow> window = sway_->XWindow();
    return window ? ParseCaption(window->title) : std::nullopt;
  }

  std::optional<Caption> WaitForGeneration(std::int32_t generation, std::chrono::seconds timeout) {
    return support::WaitForGeneration([this] { return ReadCaption(); }, generation, timeout);
  }

  // The program stopped, the pointer off the window (a headless sway draws
  // it into the output), the title and the client area as the compositor
  // shows them; then the pointer back and the program on.
  Snapshot TakeSnapshot() {
    program_->Pause();
    sway_->MovePointer(PointerAwayX, PointerAwayY);
    // Let Xwayland and the compositor show what the program sent before it
    // stopped: Xwayland commits the window's picture on the compositor's
    // next frame, and sway takes the title from X's property.
    std::this_thread::sleep_for(100ms);
    Snapshot snapshot{ReadCaption(), sway_->Capture()};
    sway_->MovePointer(PointerPaintsX, PointerPaintsY);
    program_->Resume();
    if (snapshot.frame) {
      snapshot.frame = Crop(*snapshot.frame, WindowX, WindowY, WindowWidth, WindowHeight);
    }
    return snapshot;
  }

  std::unique_ptr<HeadlessSway> sway_;
  std::string display_;
  std::optional<ChildProcess> program_;  // declared after the compositor: it ends first
  std::uint32_t startedMs_ = 0;
};

TEST_F(xwaylandKibraOnSway, FramesEqualTheModelWithThePointerPainting) {
  // For about one seed in 400 the painted cell sits in a still life from
  // the start and painting it changes nothing: the program is started
  // again, with a new seed.
  int framesShowingPainting = 0;
  for (int run = 1; run <= 3 && framesShowingPainting == 0; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    program_.reset();
    // The pointer comes over the window once the window is at its place.
    ASSERT_TRUE(sway_->MovePointer(PointerAwayX, PointerAwayY)) << "the pointer tool failed";
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    if (IsSkipped()) return;
    ASSERT_TRUE(sway_->MovePointer(PointerPaintsX, PointerPaintsY));
    ASSERT_TRUE(WaitForGeneration(12, 15s)) << "no tick title";
    const std::uint32_t seededByMs = UtcMillisecondsOfDay();

    std::vector<Snapshot> snapshots;
    for (int attempt = 0; attempt < 20 && snapshots.size() < 6; ++attempt) {
      std::this_thread::sleep_for(300ms);
      Snapshot snapshot = TakeSnapshot();
      ASSERT_TRUE(snapshot.caption);
      ASSERT_TRUE(snapshot.frame) << "grim could not capture the output";
      if (snapshots.empty() ||
          snapshot.caption->generation != snapshots.back().caption->generation) {
        snapshots.push_back(std::move(snapshot));
      }
    }
    ASSERT_EQ(snapshots.size(), 6u);

    // The painting starts with the first tick after the pointer came.
    const ReplayMatch match = ExpectFramesPaintedFromTheBestTick(
        snapshots, PaintedCell, WindowWidth, WindowHeight, startedMs_, seededByMs);
    framesShowingPainting = match.showingPainting;
    ASSERT_GE(match.matching, 3);
  }
  EXPECT_GT(framesShowingPainting, 0) << "no frame showed the pointer's painting";
}

TEST_F(xwaylandKibraOnSway, HoldingSpaceHoldsGenerationsBack) {
  const std::optional<std::string> wtype = FindInPath("wtype");
  if (!wtype) GTEST_SKIP() << "wtype is not installed";
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  if (IsSkipped()) return;
  ASSERT_TRUE(WaitForGeneration(3, 10s));
  // The repeats between the press and the release are Xwayland's.
  ExpectHeldSpaceToHoldGenerationsBack(*sway_, *wtype, [this] { return ReadCaption(); });
}

}  // namespace
}  // namespace e2e
