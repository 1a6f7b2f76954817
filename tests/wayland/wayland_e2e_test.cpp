// The real kibra binary natively on a private headless sway, driven as a
// user would: its window's place and title, its frames against the model
// of the program at scale 1 and 2 with the pointer painting, the space key
// held with the repeats the program makes itself, closing, SIGTERM, the
// compositor gone, and the choice between Wayland and X11. Each test starts
// its own compositor and program and ends both, whatever happens; where
// sway cannot start, the test says so and is skipped.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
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
#include "tests/wayland/bare_compositor.h"
#include "tests/wayland/headless_sway.h"
#include "tests/wayland/held_space.h"

namespace e2e {

using namespace support;

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// Where the test's sway rule puts the window's client area, and its size.
constexpr int WindowX = 209, WindowY = 113, WindowWidth = 540, WindowHeight = 400;
constexpr auto WindowTimeout = 15s;

// The pointer on the client area's logical pixel (200, 200): the program
// takes it to be (204, 224) from the window's outer corner, which maps to
// column 204 / 2 - 2 = 100 and row 224 / 2 - 12 = 100.
constexpr int PointerPaintsClientX = 200, PointerPaintsClientY = 200;
constexpr CellPosition PaintedCell{100, 100};
// How far from the layout's bottom-right corner the pointer waits off the
// window, its picture clear of the window and of the places Shown reads.
constexpr int PointerAwayFromCorner = 44;

struct ScreenPoint {
  int x = 0, y = 0;
};

class waylandKibraOnSway : public testing::Test {
 protected:
  void SetUp() override { StartCompositor({}); }

  void StartCompositor(const HeadlessSway::Options& options) {
    std::string why;
    sway_ = HeadlessSway::Start(why, options);
    if (!sway_) GTEST_SKIP() << "Wayland end-to-end test skipped, sway could not start: " << why;
  }

  void TearDown() override {
    if (program_ && HasFailure()) std::cerr << "kibra's output:\n" << program_->Output() << "\n";
  }

  // Starts kibra on the compositor and waits for its window.
  void StartProgram(const std::vector<std::string>& arguments = {},
                    const std::map<std::string, std::string>& extra = {}) {
    startedMs_ = UtcMillisecondsOfDay();
    std::vector<std::string> argv{KIBRA_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::map<std::string, std::string> env = sway_->ClientEnvironment();
    for (const auto& [name, value] : extra) env[name] = value;
    program_ = ChildProcess::Start(argv, env, MakeTempFile("kibra"));
    ASSERT_TRUE(program_) << "could not start " << KIBRA_PROGRAM;
    const auto deadline = SteadyClock::now() + WindowTimeout;
    while (SteadyClock::now() < deadline) {
      const std::optional<SwayWindow> window = sway_->Window();
      if (window && window->pid == program_->Pid() && window->x == WindowX && Shown()) return;
      ASSERT_TRUE(program_->Running()) << "kibra ended: " << program_->Output();
      std::this_thread::sleep_for(20ms);
    }
    FAIL() << "no window of kibra appeared at its place";
  }

  // Whether the output shows the window at its place and nowhere else:
  // sway's tree has the place before the surface is there, and a pointer
  // that comes meanwhile enters the surface where it was (at the layout's
  // corner, before the rule moved it).
  bool Shown() const {
    const std::optional<ScreenImage> output = sway_->Capture();
    if (!output) return false;
    const int s = sway_->Scale();
    const auto background = [&](int x, int y) {
      return std::memcmp(output->Pixel(x * s, y * s), output->Pixel(output->width - 1, 0), 3) == 0;
    };
    return background(0, 0) && background(WindowX - 1, WindowY - 1) &&
           !background(WindowX, WindowY) &&
           !background(WindowX + ToLayout(WindowWidth) - 1, WindowY + ToLayout(WindowHeight) - 1);
  }

  // The window's scale: device pixels to one of the program's logical
  // pixels; the output's unless the test asks for another.
  int WindowScale() const { return windowScale_ != 0 ? windowScale_ : sway_->Scale(); }
  // A length of the program's logical pixels in the layout's.
  int ToLayout(int logical) const { return logical * WindowScale() / sway_->Scale(); }
  ScreenPoint PointerAway() const {
    return ScreenPoint{sway_->LayoutWidth() - PointerAwayFromCorner,
                       sway_->LayoutHeight() - PointerAwayFromCorner};
  }
  // Where the pointer paints PaintedCell, in the layout.
  ScreenPoint PointerPaints() const {
    return ScreenPoint{WindowX + ToLayout(PointerPaintsClientX),
                       WindowY + ToLayout(PointerPaintsClientY)};
  }

  std::optional<Caption> ReadCaption() {
    const std::optional<SwayWindow> window = sway_->Window();
    return window ? ParseCaption(window->title) : std::nullopt;
  }

  std::optional<Caption> WaitForGeneration(std::int32_t generation, std::chrono::seconds timeout) {
    return support::WaitForGeneration([this] { return ReadCaption(); }, generation, timeout);
  }

  // The pointer, which a headless sway draws into the output, is taken off
  // the window for the capture and brought back before the program goes on.
  Snapshot TakeSnapshot(std::optional<ScreenPoint> pointer) {
    program_->Pause();
    if (pointer) sway_->MovePointer(PointerAway().x, PointerAway().y);
    // Let the compositor show what the program committed before it stopped.
    std::this_thread::sleep_for(50ms);
    Snapshot snapshot{ReadCaption(), sway_->Capture()};
    if (pointer) sway_->MovePointer(pointer->x, pointer->y);
    program_->Resume();
    if (snapshot.frame) {
      const int s = sway_->Scale(), n = WindowScale();
      snapshot.frame = ToLogicalPixels(
          Crop(*snapshot.frame, WindowX * s, WindowY * s, WindowWidth * n, WindowHeight * n), n,
          snapshot.brokenBlocks);
    }
    return snapshot;
  }

  void CheckFramesOfOneRun(const std::vector<std::string>& arguments, int& framesShowingPainting);

  std::unique_ptr<HeadlessSway> sway_;
  std::optional<ChildProcess> program_;  // declared after the compositor: it ends first
  std::uint32_t startedMs_ = 0;
  int windowScale_ = 0;  // 0: the output's
};

// One run, the pointer painting PaintedCell from the first tick: six paused
// readings, the seed recovered from their titles, and every frame held
// against the replay. Counts the frames in which the painting shows.
void waylandKibraOnSway::CheckFramesOfOneRun(const std::vector<std::string>& arguments,
                                             int& framesShowingPainting) {
  framesShowingPainting = 0;
  // The pointer comes over the window once the window is at its place:
  // sway tells a surface nothing of a pointer that stays put while the
  // surface moves under it.
  ASSERT_TRUE(sway_->MovePointer(PointerAway().x, PointerAway().y)) << "the pointer tool failed";
  ASSERT_NO_FATAL_FAILURE(StartProgram(arguments));
  ASSERT_TRUE(sway_->MovePointer(PointerPaints().x, PointerPaints().y));
  const std::optional<SwayWindow> window = sway_->Window();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->width, ToLayout(WindowWidth));
  EXPECT_EQ(window->height, ToLayout(WindowHeight));
  const std::optional<Caption> first = WaitForGeneration(12, 15s);
  ASSERT_TRUE(first) << "no tick title";
  const std::uint32_t seededByMs = UtcMillisecondsOfDay();

  std::vector<Snapshot> snapshots;
  for (int attempt = 0; attempt < 20 && snapshots.size() < 6; ++attempt) {
    std::this_thread::sleep_for(300ms);
    Snapshot snapshot = TakeSnapshot(PointerPaints());
    ASSERT_TRUE(snapshot.caption);
    ASSERT_TRUE(snapshot.frame) << "grim could not capture the output";
    EXPECT_EQ(snapshot.brokenBlocks, 0)
        << "pixels shown as blocks of more than one colour at scale " << WindowScale();
    if (snapshots.empty() || snapshot.caption->generation != snapshots.back().caption->generation) {
      snapshots.push_back(std::move(snapshot));
    }
  }
  ASSERT_EQ(snapshots.size(), 6u);

  // The painting starts with the first tick after the pointer came, which
  // the test does not see.
  const ReplayMatch match = ExpectFramesPaintedFromTheBestTick(
      snapshots, PaintedCell, WindowWidth, WindowHeight, startedMs_, seededByMs);
  framesShowingPainting = match.showingPainting;
  EXPECT_GE(match.matching, 3);
  if (HasFailure()) std::cerr << "kibra's output:\n" << program_->Output() << "\n";
}

// The frames on an output at scale 1 and at scale 2, where the window
// takes the output's scale, and with --scale over either: the window N
// times its size in the screen's pixels, each pixel a sharp N x N block.
struct ScaleCase {
  const char* name;
  int outputScale;
  std::vector<std::string> arguments;
  int windowScale;
  int layoutWidth = 1024, layoutHeight = 768;
};

class waylandKibraScaled : public waylandKibraOnSway,
                           public testing::WithParamInterface<ScaleCase> {
 protected:
  void SetUp() override {
    windowScale_ = GetParam().windowScale;
    StartCompositor({.scale = GetParam().outputScale,
                     .width = GetParam().layoutWidth,
                     .height = GetParam().layoutHeight});
  }
};

TEST_P(waylandKibraScaled, FramesEqualTheModelWithThePointerPainting) {
  // For about one seed in 400 the painted cell sits in a still life from
  // the start and painting it changes nothing: the program is started
  // again, with a new seed.
  int framesShowingPainting = 0;
  for (int run = 1; run <= 3 && framesShowingPainting == 0; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    ASSERT_NO_FATAL_FAILURE(CheckFramesOfOneRun(GetParam().arguments, framesShowingPainting));
    if (framesShowingPainting == 0) program_.reset();
  }
  EXPECT_GT(framesShowingPainting, 0) << "no frame showed the pointer's painting";
}

INSTANTIATE_TEST_SUITE_P(
    Scales, waylandKibraScaled,
    testing::Values(ScaleCase{"OutputScale1", 1, {}, 1}, ScaleCase{"OutputScale2", 2, {}, 2},
                    // The window, 1080 x 800, on a larger output.
                    ScaleCase{"ScaleOption2OverOutputScale1", 1, {"--scale", "2"}, 2, 1600, 1200},
                    ScaleCase{"ScaleOption1OverOutputScale2", 2, {"--scale", "1"}, 1}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

TEST_F(waylandKibraOnSway, TitleKeepsItsFormatAndAdvancesAboutTenTimesASecond) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  const std::optional<Caption> first = WaitForGeneration(1, 10s);
  ASSERT_TRUE(first) << "the title never showed a generation";
  const auto readTitle = [this]() -> std::optional<std::string> {
    const std::optional<SwayWindow> window = sway_->Window();
    if (!window) return std::nullopt;
    return window->title;
  };
  ExpectTitlesKeepFormatAndPace(readTitle, *first);
}

TEST_F(waylandKibraOnSway, HoldingSpaceHoldsGenerationsBackWithTheProgramsOwnRepeats) {
  const std::optional<std::string> wtype = FindInPath("wtype");
  if (!wtype) GTEST_SKIP() << "wtype is not installed";
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(WaitForGeneration(3, 10s));
  // Wayland sends no repeats, so every generation held back after the
  // first comes from the program's: they start after sway's 600 ms and come
  // every 40 ms, more often than ticks.
  ExpectHeldSpaceToHoldGenerationsBack(*sway_, *wtype, [this] { return ReadCaption(); });
}

// The program started with a handler that fails on cue (a preloaded
// refusal of the title's next conversion), for its error box.
class waylandKibraErrorBox : public waylandKibraOnSway {
 protected:
  void StartFailingProgram(const std::vector<std::string>& arguments = {}) {
    trigger_ = MakeTempFile("refusal") + ".now";
    ASSERT_NO_FATAL_FAILURE(StartProgram(arguments, {{"LD_PRELOAD", KIBRA_REFUSE_CONVERSION},
                                              {"KIBRA_REFUSE_CONVERSION_ONCE", trigger_}}));
    ASSERT_TRUE(WaitForGeneration(3, 10s));
  }

  // Makes the next tick fail and waits for the box.
  std::optional<SwayWindow> RaiseError() {
    std::ofstream(trigger_).put('\n');
    const auto deadline = SteadyClock::now() + 10s;
    while (SteadyClock::now() < deadline) {
      const std::optional<SwayWindow> box = sway_->WindowTitled("[Kibra]");
      if (box && box->pid == program_->Pid() && box->width > 0) return box;
      std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
  }

  // The box's picture as grim captures it: a red stop icon of 32 x 32
  // pixels at the window's scale with a white bar across its middle, and
  // dark text.
  void CheckPicture(const SwayWindow& box) const {
    const std::optional<ScreenImage> output = sway_->Capture();
    ASSERT_TRUE(output);
    const int s = sway_->Scale();
    int red = 0, dark = 0, left = output->width, top = output->height, right = -1, bottom = -1;
    for (int y = box.y * s; y < (box.y + box.height) * s && y < output->height; ++y) {
      for (int x = box.x * s; x < (box.x + box.width) * s && x < output->width; ++x) {
        const std::uint8_t* p = output->Pixel(x, y);
        if (p[0] < 80 && p[1] < 80 && p[2] < 80) ++dark;
        if (p[2] < 200 || p[1] > 60 || p[0] > 60) continue;
        ++red;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    const int icon = 32 * WindowScale();
    std::cout << red << " red pixels in " << left << ".." << right << " x " << top << ".."
              << bottom << ", " << dark << " dark ones, in the " << box.width << "x"
              << box.height << " box at " << box.x << ", " << box.y << " at output scale " << s
              << "\n";
    EXPECT_GT(red, 500 * WindowScale() * WindowScale());
    EXPECT_NEAR(right - left + 1, icon, 2);
    EXPECT_NEAR(bottom - top + 1, icon, 2);
    if (red > 0) {
      const std::uint8_t* middle = output->Pixel((left + right) / 2, (top + bottom) / 2);
      EXPECT_TRUE(middle[0] == 255 && middle[1] == 255 && middle[2] == 255)
          << "the middle of the icon is not white";
    }
    EXPECT_GT(dark, 100 * WindowScale() * WindowScale()) << "the box's text is not drawn";
  }

  bool BoxGone(std::chrono::seconds timeout) const {
    const auto deadline = SteadyClock::now() + timeout;
    while (SteadyClock::now() < deadline) {
      if (!sway_->WindowTitled("[Kibra]")) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  void TearDown() override {
    waylandKibraOnSway::TearDown();
    if (!trigger_.empty()) std::remove(trigger_.c_str());
  }

  std::string trigger_;
};

TEST_F(waylandKibraErrorBox, ShowsAStopIconAndItsTextHoldsTicksAndClosesWithEnter) {
  const std::optional<std::string> wtype = FindInPath("wtype");
  if (!wtype) GTEST_SKIP() << "wtype is not installed";
  ASSERT_NO_FATAL_FAILURE(StartFailingProgram());
  const std::optional<SwayWindow> box = RaiseError();
  ASSERT_TRUE(box) << "no error box appeared";
  EXPECT_EQ(box->title, "[Kibra]");

  // The box is modal: no tick is handled while it is open.
  const std::optional<Caption> held = ReadCaption();
  ASSERT_TRUE(held);
  std::this_thread::sleep_for(600ms);
  const std::optional<Caption> later = ReadCaption();
  ASSERT_TRUE(later);
  EXPECT_EQ(later->generation, held->generation) << "ticks were handled while the box was open";

  ASSERT_NO_FATAL_FAILURE(CheckPicture(*box));

  // Enter closes the box, and the program goes on. The seat has a keyboard
  // only while wtype's is there: the press waits until the program has
  // taken the new keyboard.
  std::optional<ChildProcess> keys = ChildProcess::Start(
      {*wtype, "-s", "500", "-k", "Return"}, sway_->ClientEnvironment(), MakeTempFile("wtype"));
  ASSERT_TRUE(keys);
  const std::optional<ExitStatus> typed = keys->WaitFor(5s);
  ASSERT_TRUE(typed && typed->exited && typed->code == 0) << keys->Output();
  EXPECT_TRUE(BoxGone(5s)) << "Enter did not close the box";
  EXPECT_TRUE(WaitForGeneration(held->generation + 3, 5s)) << "no ticks after the box was closed";
  EXPECT_TRUE(program_->Running());
}

TEST_F(waylandKibraErrorBox, ClosesWithEscapeTheCompositorsCloseAndAClickOnOk) {
  const std::optional<std::string> wtype = FindInPath("wtype");
  if (!wtype) GTEST_SKIP() << "wtype is not installed";
  ASSERT_NO_FATAL_FAILURE(StartFailingProgram());
  const std::map<std::string, std::function<void(const SwayWindow&)>> ways{
      {"Escape",
       [&](const SwayWindow&) {
         std::optional<ChildProcess> keys =
             ChildProcess::Start({*wtype, "-s", "500", "-k", "Escape"},
                                 sway_->ClientEnvironment(), MakeTempFile("wtype"));
         ASSERT_TRUE(keys);
         const std::optional<ExitStatus> typed = keys->WaitFor(5s);
         ASSERT_TRUE(typed && typed->exited && typed->code == 0) << keys->Output();
       }},
      {"the compositor's close",
       [&](const SwayWindow&) {
         ASSERT_TRUE(sway_->Command("[title=\"^\\[Kibra\\]$\"] kill"));
       }},
      {"a click on OK",
       [&](const SwayWindow& box) {
         // The seat has a pointer only while a virtual one is there: one
         // off the box first, so that the program has taken it before the
         // click. OK is centred, its middle 13 pixels above the bottom
         // margin.
         ASSERT_TRUE(sway_->MovePointer(PointerAway().x, PointerAway().y));
         std::this_thread::sleep_for(500ms);
         ASSERT_TRUE(sway_->MovePointer(box.x + box.width / 2, box.y + box.height - 20 - 13,
                                        true));
       }},
  };
  for (const auto& [way, close] : ways) {
    SCOPED_TRACE(way);
    const std::optional<SwayWindow> box = RaiseError();
    ASSERT_TRUE(box) << "no error box appeared";
    const std::optional<Caption> held = ReadCaption();
    ASSERT_TRUE(held);
    ASSERT_NO_FATAL_FAILURE(close(*box));
    EXPECT_TRUE(BoxGone(5s)) << way << " did not close the box";
    EXPECT_TRUE(WaitForGeneration(held->generation + 3, 5s))
        << "no ticks after the box was closed";
    ASSERT_TRUE(program_->Running());
  }
}

TEST_F(waylandKibraErrorBox, IsDrawnAtTheWindowsScale) {
  // The window, 1080 x 800 at --scale 2, on a larger output at scale 1: the
  // compositor enlarges nothing, so only the program can draw the box at 2.
  sway_.reset();
  ASSERT_NO_FATAL_FAILURE(StartCompositor({.scale = 1, .width = 1600, .height = 1200}));
  windowScale_ = 2;
  ASSERT_NO_FATAL_FAILURE(StartFailingProgram({"--scale", "2"}));
  const std::optional<SwayWindow> box = RaiseError();
  ASSERT_TRUE(box) << "no error box appeared";
  ASSERT_NO_FATAL_FAILURE(CheckPicture(*box));
}

TEST_F(waylandKibraErrorBox, SigtermWithTheBoxUpEndsTheProgramWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(StartFailingProgram());
  ASSERT_TRUE(RaiseError()) << "no error box appeared";
  kill(program_->Pid(), SIGTERM);
  const std::optional<ExitStatus> status = program_->WaitFor(5s);
  ASSERT_TRUE(status) << "kibra still runs 5 s after SIGTERM";
  EXPECT_TRUE(status->exited && status->code == 0) << status->Describe();
}

TEST_F(waylandKibraOnSway, ClosingTheWindowEndsTheProgramWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(WaitForGeneration(2, 10s));
  ASSERT_TRUE(sway_->Command("[app_id=\"kibra\"] kill"));
  const std::optional<ExitStatus> status = program_->WaitFor(5s);
  ASSERT_TRUE(status) << "kibra still runs 5 s after its window was closed";
  EXPECT_TRUE(status->exited && status->code == 0) << status->Describe();
}

TEST_F(waylandKibraOnSway, SigtermEndsTheProgramWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(WaitForGeneration(2, 10s));
  kill(program_->Pid(), SIGTERM);
  const std::optional<ExitStatus> status = program_->WaitFor(5s);
  ASSERT_TRUE(status) << "kibra still runs 5 s after SIGTERM";
  EXPECT_TRUE(status->exited && status->code == 0) << status->Describe();
}

TEST_F(waylandKibraOnSway, LosingTheCompositorEndsTheProgramWithOneLine) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(WaitForGeneration(2, 10s));
  sway_->Kill();
  const std::optional<ExitStatus> status = program_->WaitFor(5s);
  ASSERT_TRUE(status) << "kibra still runs 5 s after its compositor went away";
  EXPECT_TRUE(status->exited && status->code == 1) << status->Describe();
  EXPECT_EQ(program_->Output(), "kibra: the connection to the Wayland compositor was lost\n");
}

TEST_F(waylandKibraOnSway, ChoosesWaylandBesideDisplayAndX11WhenAsked) {
  // DISPLAY names a server that is not there: the window shows on sway.
  ASSERT_NO_FATAL_FAILURE(StartProgram({}, {{"DISPLAY", ":98765"}}));
  program_.reset();

  std::map<std::string, std::string> env = sway_->ClientEnvironment();
  std::optional<ChildProcess> forced =
      ChildProcess::Start({KIBRA_PROGRAM, "--backend=x11"}, env, MakeTempFile("forced"));
  ASSERT_TRUE(forced);
  const std::optional<ExitStatus> status = forced->WaitFor(10s);
  ASSERT_TRUE(status) << "kibra --backend=x11 kept running without DISPLAY";
  EXPECT_TRUE(status->exited && status->code == 1) << status->Describe();
  EXPECT_EQ(forced->Output().rfind("kibra: DISPLAY is not set", 0), 0u) << forced->Output();
}

// The title bar and close box on sway are sway's: the program asks for them
// through xdg-decoration instead of leaving the window bare, as a client
// that says nothing is taken to draw its own.
TEST(waylandKibraDecorations, SwayDrawsTheTitleBarTheProgramAsksFor) {
  std::string why;
  const std::unique_ptr<HeadlessSway> sway = HeadlessSway::Start(why, {.borders = true});
  if (!sway) GTEST_SKIP() << "Wayland end-to-end test skipped, sway could not start: " << why;
  std::optional<ChildProcess> program =
      ChildProcess::Start({KIBRA_PROGRAM}, sway->ClientEnvironment(), MakeTempFile("deco"));
  ASSERT_TRUE(program);
  // sway's tree says "none" until it has settled the border, at once with
  // the decoration: then "normal" (sway's title bar) or "csd" (the
  // client's own, which is none).
  std::optional<SwayWindow> window;
  const auto placed = [&] {
    return window && window->pid == program->Pid() && window->x >= WindowX &&
           window->border != "none";
  };
  const auto deadline = SteadyClock::now() + WindowTimeout;
  while (SteadyClock::now() < deadline && !placed()) {
    std::this_thread::sleep_for(20ms);
    window = sway->Window();
  }
  ASSERT_TRUE(placed()) << program->Output();
  EXPECT_EQ(window->border, "normal");
  // The content lies below sway's title bar, at the window's size.
  EXPECT_GT(window->y, WindowY);
  EXPECT_EQ(window->width, WindowWidth);
  EXPECT_EQ(window->height, WindowHeight);
}

// Without a compositor that answers: one line, status 1.
TEST(waylandKibraWithoutCompositor, SaysInOneLineWhatDidNotAnswer) {
  struct Case {
    std::vector<std::string> arguments;
    std::map<std::string, std::string> set;
    std::string says;
  };
  const Case cases[] = {
      {{},
       {{"WAYLAND_DISPLAY", "kibra-test-no-such-compositor"}},
       "kibra: the Wayland compositor \"kibra-test-no-such-compositor\" (WAYLAND_DISPLAY) did "
       "not answer and DISPLAY is not set; set WAYLAND_DISPLAY to a running Wayland compositor "
       "or DISPLAY to a running X server\n"},
      {{"--backend=wayland"},
       {{"DISPLAY", ":98765"}},
       "kibra: WAYLAND_DISPLAY is not set, so there is no Wayland compositor to show the window "
       "on; set it to a running compositor, or leave out --backend=wayland\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    std::map<std::string, std::string> env = CurrentEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"}) env.erase(name);
    for (const auto& [name, value] : c.set) env[name] = value;
    std::vector<std::string> argv{KIBRA_PROGRAM};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    std::optional<ChildProcess> program = ChildProcess::Start(argv, env, MakeTempFile("nowl"));
    ASSERT_TRUE(program);
    const std::optional<ExitStatus> status = program->WaitFor(10s);
    ASSERT_TRUE(status) << "kibra kept running";
    EXPECT_TRUE(status->exited && status->code == 1) << status->Describe();
    EXPECT_EQ(program->Output(), c.says);
  }
}

// A compositor that answers but lacks what the program needs, or raises a
// protocol error: one line naming it, status 1. The compositor comes as WAYLAND_SOCKET, a descriptor
// handed down, which the program takes before WAYLAND_DISPLAY.
TEST(waylandKibraOnABareCompositor, NamesTheGlobalItLacksOrTheErrorItRaisesInOneLine) {
  struct Case {
    std::uint32_t compositorVersion;
    bool refuses;
    const char* says;  // a regular expression
  };
  const Case cases[] = {
      {4, false, R"(kibra: the Wayland compositor offers no xdg_wm_base \(xdg-shell\)\n)"},
      {2, false, "kibra: the Wayland compositor offers no wl_compositor of version 3 or later\n"},
      {4, true, "kibra: the Wayland compositor raised error 7 on wl_compositor#[0-9]+\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    BareCompositor compositor(c.compositorVersion, c.refuses);
    std::map<std::string, std::string> env = CurrentEnvironment();
    env.erase("DISPLAY");
    env["WAYLAND_DISPLAY"] = "kibra-test-no-such-compositor";
    env["WAYLAND_SOCKET"] = "3";
    std::optional<ChildProcess> program = ChildProcess::Start(
        {KIBRA_PROGRAM}, env, MakeTempFile("bare"), SIGKILL, compositor.ClientEnd());
    ASSERT_TRUE(program);
    const std::optional<ExitStatus> status = program->WaitFor(10s);
    ASSERT_TRUE(status) << "kibra kept running on a compositor without what it needs";
    EXPECT_TRUE(status->exited && status->code == 1) << status->Describe();
    EXPECT_TRUE(std::regex_match(program->Output(), std::regex(c.says))) << program->Output();
  }
}

}  // namespace
}  // namespace e2e
