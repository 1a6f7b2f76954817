// The real kibra binary on a private Xvfb display, driven as a user would:
// its window, its title, its frames against the model of the program, the
// space key and closing the window. Each test starts its own server and
// program and ends both, whatever happens.

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/display_environment.h"
#include "tests/support/life_model.h"
#include "tests/support/program_readings.h"
#include "tests/support/seed_search.h"
#include "tests/support/snapshot_replay.h"
#include "tests/support/title_expectations.h"
#include "tests/support/virtual_display.h"
#include "tests/x11/e2e/refusing_display.h"
// After gtest: Xlib's macros (None, Bool) would break its headers.
#include <X11/Xutil.h>

namespace e2e {

using namespace support;

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

constexpr ScreenRect WindowArea{209, 113, 540, 400};
constexpr auto WindowTimeout = 15s;

// A pointer at the screen's (0, 0) maps to a negative column: it paints
// nothing. One at (413, 337) is (204, 224) from the window's corner, which
// maps to column 204 / 2 - 2 = 100 and row 224 / 2 - 12 = 100.
constexpr int PointerPaintsNothingX = 0, PointerPaintsNothingY = 0;
constexpr int PointerPaintsX = 413, PointerPaintsY = 337;
constexpr CellPosition PaintedCell{100, 100};

class e2eKibraOnXvfb : public testing::Test {
 protected:
  void SetUp() override { StartDisplay(24); }

  void StartDisplay(int depth) { StartDisplay(VirtualDisplayOptions{.Depths = {depth}, .Arguments = {}}); }
  void StartDisplay(const VirtualDisplayOptions& options) {
    std::string why;
    display_ = VirtualDisplay::Start(why, options);
    if (!display_) GTEST_SKIP() << "end-to-end test skipped, no X server could be started: " << why;
    display_->MovePointer(PointerPaintsNothingX, PointerPaintsNothingY);
  }

  void TearDown() override {
    if (program_ && HasFailure()) std::cerr << "kibra's output:\n" << program_->Output() << "\n";
  }

  // Starts kibra on the private display and waits for its window.
  void StartProgram() {
    startedMs_ = UtcMillisecondsOfDay();
    std::vector<std::string> argv = launcher_;
    argv.push_back(KIBRA_PROGRAM);
    argv.insert(argv.end(), arguments_.begin(), arguments_.end());
    std::map<std::string, std::string> env = ProgramEnvironmentOn(display_->Name() + screen_);
    env.insert(extraEnvironment_.begin(), extraEnvironment_.end());
    program_ = ChildProcess::Start(argv, env, MakeTempFile("kibra"));
    ASSERT_TRUE(program_) << "could not start " << KIBRA_PROGRAM;
    window_ = display_->WaitForWindowOf(program_->Pid(), WindowTimeout);
    ASSERT_NE(window_, 0u) << "no window of kibra appeared";
  }

  std::optional<Caption> ReadCaption() {
    const std::optional<std::string> title = display_->Title(window_);
    return title ? ParseCaption(*title) : std::nullopt;
  }

  std::optional<Caption> WaitForGeneration(std::int32_t generation, std::chrono::seconds timeout) {
    return support::WaitForGeneration([this] { return ReadCaption(); }, generation, timeout);
  }

  Snapshot TakeSnapshot() {
    program_->Pause();
    // Let the server finish what the program sent before it stopped.
    std::this_thread::sleep_for(50ms);
    Snapshot snapshot{ReadCaption(),
                      display_->Grab(window_, WindowArea.width * scale_, WindowArea.height * scale_)};
    program_->Resume();
    if (snapshot.frame && scale_ != 1) {
      snapshot.frame = ToLogicalPixels(*snapshot.frame, scale_, snapshot.brokenBlocks);
    }
    return snapshot;
  }

  void CheckFramesOfOneRun(int& framesShowingPainting);

  // Holds the key down for 3.2 s, through the server's auto-repeat, and
  // checks that the generations held back meanwhile and went on after it.
  void HoldKey(KeyCode key) {
    const std::optional<Caption> before = ReadCaption();
    ASSERT_TRUE(before);
    const auto pressed = SteadyClock::now();
    display_->KeyCodeDown(key);
    // The server's auto-repeat starts after 660 ms and then repeats every
    // 40 ms, more often than the ticks come.
    std::this_thread::sleep_until(pressed + 1200ms);
    const std::optional<Caption> repeating = ReadCaption();
    std::this_thread::sleep_until(pressed + 3200ms);
    const std::optional<Caption> held = ReadCaption();
    display_->KeyCodeUp(key);
    std::this_thread::sleep_for(2s);
    const std::optional<Caption> released = ReadCaption();
    ASSERT_TRUE(repeating && held && released);
    ExpectGenerationsHeldBack(*before, *repeating, *held, *released);
  }

  std::unique_ptr<VirtualDisplay> display_;
  std::string screen_;  // appended to the display's name in DISPLAY (".1")
  std::vector<std::string> launcher_;  // what the program is started through
  std::vector<std::string> arguments_;  // the program's own
  std::map<std::string, std::string> extraEnvironment_;  // beyond the private display's
  int scale_ = 1;  // the window's scale that the test expects
  std::optional<ChildProcess> program_;  // declared after the display: it ends first
  Window window_ = 0;
  std::uint32_t startedMs_ = 0;
};

TEST_F(e2eKibraOnXvfb, WindowHasItsPositionAndClientSize) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  // Before the first tick the title is "Form1"; the first tick may already
  // have come, so either is right.
  const std::optional<std::string> title = display_->Title(window_);
  if (title && *title != "Form1") {
    EXPECT_TRUE(ParseCaption(*title)) << *title;
  }
  const std::optional<ScreenRect> rect = display_->Rectangle(window_);
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->x, WindowArea.x);
  EXPECT_EQ(rect->y, WindowArea.y);
  EXPECT_EQ(rect->width, WindowArea.width);
  EXPECT_EQ(rect->height, WindowArea.height);
}

TEST_F(e2eKibraOnXvfb, TitleKeepsItsFormatAndAdvancesAboutTenTimesASecond) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  const std::optional<Caption> first = WaitForGeneration(1, 10s);
  ASSERT_TRUE(first) << "the title never showed a generation; last title: "
                     << display_->Title(window_).value_or("<none>");
  ExpectTitlesKeepFormatAndPace([this] { return display_->Title(window_); }, *first);
}

TEST_F(e2eKibraOnXvfb, LegacyTitleDecodesToTheSameTextAsTheCurrentOne) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(WaitForGeneration(2, 10s));
  // Read while the program is stopped, so that both belong to one tick.
  for (int reading = 0; reading < 3; ++reading) {
    program_->Pause();
    std::this_thread::sleep_for(50ms);
    const std::optional<std::string> current = display_->Title(window_);
    const std::optional<std::string> legacy = display_->LegacyText(window_, "WM_NAME");
    program_->Resume();
    ASSERT_TRUE(current && ParseCaption(*current)) << current.value_or("<none>");
    ASSERT_TRUE(legacy) << "WM_NAME is unset or cannot be decoded";
    EXPECT_EQ(*legacy, *current);
    std::this_thread::sleep_for(150ms);
  }
}

// One run of the program, the pointer painting PaintedCell from the first
// tick: the window's place and size at the expected scale, six paused
// readings, the seed recovered from their titles, and every frame held
// against the replay. Counts the frames in which the painting shows, i.e.
// the replay without it differs.
void e2eKibraOnXvfb::CheckFramesOfOneRun(int& framesShowingPainting) {
  framesShowingPainting = 0;
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  // S times the program's geometry on the screen; without a window manager
  // the outer corner is the client area's.
  const std::optional<ScreenRect> rect = display_->Rectangle(window_);
  ASSERT_TRUE(rect);
  ASSERT_EQ(rect->x, WindowArea.x * scale_);
  ASSERT_EQ(rect->y, WindowArea.y * scale_);
  ASSERT_EQ(rect->width, WindowArea.width * scale_);
  ASSERT_EQ(rect->height, WindowArea.height * scale_);
  const std::optional<Caption> first = WaitForGeneration(12, 15s);
  ASSERT_TRUE(first) << "no tick title; last title: "
                     << display_->Title(window_).value_or("<none>");
  // The first tick comes after the seed was taken.
  const std::uint32_t seededByMs = UtcMillisecondsOfDay();

  // Each title's draw narrows the seed down by a factor of 60.
  std::vector<Snapshot> snapshots;
  for (int attempt = 0; attempt < 20 && snapshots.size() < 6; ++attempt) {
    std::this_thread::sleep_for(300ms);
    Snapshot snapshot = TakeSnapshot();
    ASSERT_TRUE(snapshot.caption) << display_->Title(window_).value_or("<none>");
    ASSERT_TRUE(snapshot.frame) << "could not grab the client area";
    EXPECT_EQ(snapshot.brokenBlocks, 0)
        << "pixels shown as blocks of more than one colour at scale " << scale_;
    if (snapshots.empty() || snapshot.caption->generation != snapshots.back().caption->generation) {
      snapshots.push_back(std::move(snapshot));
    }
  }
  ASSERT_EQ(snapshots.size(), 6u);

  const auto searchStart = SteadyClock::now();
  const std::vector<std::uint32_t> seeds = SeedsOf(snapshots);
  const double searchSeconds =
      std::chrono::duration<double>(SteadyClock::now() - searchStart).count();
  std::cout << "searched " << MillisecondsPerDay << " seeds in " << searchSeconds << " s\n";
  ASSERT_EQ(seeds.size(), 1u) << "the titles' draws fit " << seeds.size() << " seeds";
  const std::uint32_t seed = seeds.front();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::cout << "seed " << seed << ", started at " << startedMs_ << ", first ticks by "
            << seededByMs << " (UTC milliseconds of the day)\n";
  EXPECT_TRUE(WithinDay(seed, startedMs_, seededByMs))
      << "the seed is not the UTC time of day at start-up";

  const std::set<std::int32_t> generations = GenerationsAround(snapshots);
  const auto painted = ReplayTicks(seed, PaintedCell, generations, WindowArea.width, WindowArea.height);
  const auto unpainted =
      ReplayTicks(seed, std::nullopt, generations, WindowArea.width, WindowArea.height);

  const ReplayMatch match =
      ExpectFramesOfReplay(snapshots, painted, unpainted, WindowArea.width, WindowArea.height);
  framesShowingPainting = match.showingPainting;
  std::cout << match.matching << " of " << snapshots.size() << " frames equal the model, "
            << framesShowingPainting << " of them show the painting\n";
  EXPECT_GE(match.matching, 3);
}

TEST_F(e2eKibraOnXvfb, FramesEqualTheModelOfTheSameSeedWithThePointerPainting) {
  display_->MovePointer(PointerPaintsX, PointerPaintsY);
  // For about one seed in 400 the painted cell sits in a still life from
  // the start and painting it changes nothing; such a run proves nothing
  // about painting, so the program is started again, with a new seed.
  int framesShowingPainting = 0;
  for (int run = 1; run <= 3 && framesShowingPainting == 0; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    ASSERT_NO_FATAL_FAILURE(CheckFramesOfOneRun(framesShowingPainting));
  }
  EXPECT_GT(framesShowingPainting, 0) << "no frame showed the pointer's painting";
}

TEST_F(e2eKibraOnXvfb, HoldingSpaceHoldsGenerationsBack) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(WaitForGeneration(3, 10s));
  display_->Focus(window_);
  std::this_thread::sleep_for(300ms);  // the focus reaches the program
  ASSERT_NO_FATAL_FAILURE(HoldKey(XKeysymToKeycode(display_->Connection(), XK_space)));
}

// The keyboard's mapping changed after the program started (a setxkbmap,
// an xmodmap, the first keyboard of an Xwayland started on demand): the
// space key is where the new mapping puts it.
TEST_F(e2eKibraOnXvfb, HoldingSpaceHoldsGenerationsBackAfterTheMappingMovedIt) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(WaitForGeneration(3, 10s));
  display_->Focus(window_);
  std::this_thread::sleep_for(300ms);
  Display* connection = display_->Connection();
  const KeyCode space = XKeysymToKeycode(connection, XK_space);
  const KeyCode other = XKeysymToKeycode(connection, XK_a);
  ASSERT_TRUE(space != 0 && other != 0 && space != other);
  // The two keys swap their keysyms: space is now on the key of "a".
  int perKey = 0;
  KeySym* spaceSyms = XGetKeyboardMapping(connection, space, 1, &perKey);
  int otherPerKey = 0;
  KeySym* otherSyms = XGetKeyboardMapping(connection, other, 1, &otherPerKey);
  ASSERT_TRUE(spaceSyms && otherSyms && perKey == otherPerKey && perKey > 0);
  XChangeKeyboardMapping(connection, space, perKey, otherSyms, 1);
  XChangeKeyboardMapping(connection, other, perKey, spaceSyms, 1);
  XFree(spaceSyms);
  XFree(otherSyms);
  XSync(connection, False);
  std::cout << "space moved from keycode " << int(space) << " to " << int(other) << "\n";
  ASSERT_NO_FATAL_FAILURE(HoldKey(other));
}

TEST_F(e2eKibraOnXvfb, ClosingTheWindowEndsTheProgramWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(WaitForGeneration(2, 10s));
  display_->RequestClose(window_);
  const std::optional<ExitStatus> status = program_->WaitFor(5s);
  ASSERT_TRUE(status) << "kibra still runs 5 s after its window was closed";
  EXPECT_TRUE(status->exited) << status->Describe();
  EXPECT_EQ(status->code, 0) << status->Describe();
}

TEST_F(e2eKibraOnXvfb, LosingTheDisplayEndsTheProgramWithAMessage) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(WaitForGeneration(2, 10s));
  display_->EndServer();
  const std::optional<ExitStatus> status = program_->WaitFor(5s);
  ASSERT_TRUE(status) << "kibra still runs 5 s after its display went away";
  EXPECT_TRUE(status->exited) << status->Describe();
  EXPECT_EQ(status->code, 1) << status->Describe();
  EXPECT_NE(program_->Output().find("kibra: the connection to the X display was lost"),
            std::string::npos)
      << "output: " << program_->Output();
}

TEST_F(e2eKibraOnXvfb, AnErrorOfTheServerEndsTheProgramWithOneLine) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(WaitForGeneration(2, 10s));
  // Another client frees the program's graphics contexts: the next put is
  // refused.
  display_->FreeContextsOf(window_);
  const std::optional<ExitStatus> status = program_->WaitFor(5s);
  ASSERT_TRUE(status) << "kibra still runs 5 s after the server refused its request";
  EXPECT_TRUE(status->exited) << status->Describe();
  EXPECT_EQ(status->code, 1) << status->Describe();
  EXPECT_TRUE(std::regex_match(program_->Output(),
                               std::regex("kibra: the X server refused [^\n]*BadGC[^\n]*\n")))
      << "output: " << program_->Output();
}

// The picture is shared with the server by file descriptor: a program in an
// IPC namespace of its own shows its own frames, even where a System V
// segment of the server's namespace has the id the program's first segment
// would have had in its own (0), which a System V id would have named.
TEST_F(e2eKibraOnXvfb, FramesAreTheProgramsOwnInAnIpcNamespaceOfItsOwn) {
  const std::optional<std::string> unshare = FindInPath("unshare");
  if (!unshare) GTEST_SKIP() << "unshare is not installed";
  if (std::system((*unshare + " --ipc --user --map-root-user true").c_str()) != 0) {
    GTEST_SKIP() << "this machine refuses a namespace of one's own to this user";
  }
  // Segment 0 of the server's namespace, all white, where we may make it;
  // removed whatever the test's outcome.
  struct Planted {
    std::optional<int> id;
    ~Planted() {
      if (id) shmctl(*id, IPC_RMID, nullptr);
    }
  } planted;
  {
    std::ofstream next("/proc/sys/kernel/shm_next_id");
    if (next << 0 << std::flush) {
      const int id = shmget(IPC_PRIVATE, 4 * 1024 * 1024, IPC_CREAT | 0666);
      if (id == 0) {
        planted.id = id;
        void* memory = shmat(id, nullptr, 0);
        std::memset(memory, 0xFF, 4 * 1024 * 1024);
        shmdt(memory);
      } else if (id > 0) {
        shmctl(id, IPC_RMID, nullptr);
      }
    }
  }
  std::cout << (planted.id ? "a white segment 0 waits in the server's namespace\n"
                        : "segment 0 could not be made here; the namespace alone is tried\n");
  launcher_ = {*unshare, "--ipc", "--user", "--map-root-user"};
  display_->MovePointer(PointerPaintsX, PointerPaintsY);
  int framesShowingPainting = 0;
  ASSERT_NO_FATAL_FAILURE(CheckFramesOfOneRun(framesShowingPainting));
}

// DISPLAY names the second screen of a server whose screens differ in
// depth: the window opens there, on a visual of that screen.
class e2eKibraOnSecondScreen : public e2eKibraOnXvfb {
 protected:
  void SetUp() override {
    StartDisplay(VirtualDisplayOptions{.Depths = {24, 30}, .Arguments = {}});
    if (!display_) return;
    screen_ = ".1";
    display_->MovePointerToScreen(1, PointerPaintsX, PointerPaintsY);
  }
};

TEST_F(e2eKibraOnSecondScreen, OpensOnTheScreenDisplayNamesAndShowsTheModelsFrames) {
  int framesShowingPainting = 0;
  ASSERT_NO_FATAL_FAILURE(CheckFramesOfOneRun(framesShowingPainting));
  EXPECT_EQ(display_->ScreenOf(window_), 1);
  EXPECT_EQ(display_->Depth(window_), 32);
  EXPECT_GT(framesShowingPainting, 0) << "the pointer on the window's screen painted nothing";
}

// Screens of other depths, each on a server of its own. Where the picture
// cannot be written into the screen's own visual (30-bit deep colour, 8 bits), the window
// is made on a 24- or 32-bit TrueColor visual of the same screen; on an 8-bit
// screen there is none, and the program ends with one line.
struct DepthCase {
  const char* name;
  int screenDepth;
  int windowDepth;  // 0: no window, the program refuses the screen
};

void PrintTo(const DepthCase& c, std::ostream* out) { *out << c.name; }

class e2eKibraOnScreenDepth : public e2eKibraOnXvfb,
                              public testing::WithParamInterface<DepthCase> {
 protected:
  void SetUp() override { StartDisplay(GetParam().screenDepth); }
};

TEST_P(e2eKibraOnScreenDepth, ShowsTheModelsFramesOrEndsWithOneLine) {
  const DepthCase& c = GetParam();
  if (c.windowDepth == 0) {
    program_ = ChildProcess::Start({KIBRA_PROGRAM}, ProgramEnvironmentOn(display_->Name()),
                                   MakeTempFile("kibra"));
    ASSERT_TRUE(program_) << "could not start " << KIBRA_PROGRAM;
    const std::optional<ExitStatus> status = program_->WaitFor(10s);
    ASSERT_TRUE(status) << "kibra still runs on a screen it cannot draw on";
    EXPECT_TRUE(status->exited) << status->Describe();
    EXPECT_NE(status->code, 0) << status->Describe();
    const std::string output = program_->Output();
    EXPECT_TRUE(std::regex_match(output, std::regex("kibra: [^\n]*TrueColor[^\n]*\n")))
        << "output: " << output;
    return;
  }
  display_->MovePointer(PointerPaintsX, PointerPaintsY);
  int framesShowingPainting = 0;
  ASSERT_NO_FATAL_FAILURE(CheckFramesOfOneRun(framesShowingPainting));
  EXPECT_EQ(display_->Depth(window_), c.windowDepth);
  // A 32-bit window's fourth byte is its alpha: opaque everywhere, or a
  // compositor would show the window see-through.
  program_->Pause();
  const std::optional<ScreenImage> frame = display_->Grab(window_, WindowArea.width, WindowArea.height);
  program_->Resume();
  ASSERT_TRUE(frame);
  if (c.windowDepth == 32) {
    int seeThrough = 0;
    for (std::size_t i = 3; i < frame->bytes.size(); i += 4) seeThrough += frame->bytes[i] != 0xFF;
    EXPECT_EQ(seeThrough, 0) << "pixels whose alpha is not opaque";
  }
}

// Xvfb offers no 32-bit root window (it refuses the screen); that case then
// reports a skip with the server's own words.
INSTANTIATE_TEST_SUITE_P(Depths, e2eKibraOnScreenDepth,
                         testing::Values(DepthCase{"Depth8", 8, 0}, DepthCase{"Depth16", 16, 16},
                                         DepthCase{"Depth24", 24, 24},
                                         DepthCase{"Depth30", 30, 32}, DepthCase{"Depth32", 32, 32}),
                         [](const testing::TestParamInfo<DepthCase>& info) {
                           return std::string(info.param.name);
                         });

// The window at a whole-number scale, chosen from the screen's resources
// (Xft.dpi), GDK_SCALE or --scale: the outer corner and the client area S
// times the program's, every pixel an S x S block of one colour, the
// frames the model's, and the pointer anywhere in a pixel's block painting
// what that pixel paints at scale 1.
struct ScaleCase {
  const char* name;
  std::optional<std::string> resources;  // RESOURCE_MANAGER, as xrdb writes it
  std::map<std::string, std::string> environment;
  std::vector<std::string> arguments;
  int scale;
};

void PrintTo(const ScaleCase& c, std::ostream* out) { *out << c.name; }

// The logical pixel the pointer stands in: 205 right of and 225 below the
// window's corner, where the distance halved is one half above the cell's
// (rounded to even, down) and the next pixel's is the next cell.
constexpr int ScaledPointerX = 414, ScaledPointerY = 338;

class e2eKibraScaled : public e2eKibraOnXvfb, public testing::WithParamInterface<ScaleCase> {
 protected:
  void SetUp() override {
    // Room for the window at scale 3: 3 x (209 + 540) by 3 x (113 + 400).
    StartDisplay(
        VirtualDisplayOptions{.Depths = {24}, .Arguments = {}, .Width = 2400, .Height = 1600});
    if (!display_) return;
    const ScaleCase& c = GetParam();
    display_->SetResources(c.resources);
    extraEnvironment_ = c.environment;
    arguments_ = c.arguments;
    scale_ = c.scale;
  }
};

TEST_P(e2eKibraScaled, ShowsEveryPixelAsABlockWithTheModelsFramesAndTheScaledPointersPainting) {
  const int s = scale_;
  // The pointer on the last column and row of the pixel's block: a
  // position not divided by S, or divided and rounded to nearest, paints
  // another cell or none.
  const std::optional<CellPosition> under =
      CellUnderClientPixel(ScaledPointerX - WindowArea.x - 4, ScaledPointerY - WindowArea.y - 24);
  const std::optional<CellPosition> next = CellUnderClientPixel(
      ScaledPointerX + 1 - WindowArea.x - 4, ScaledPointerY + 1 - WindowArea.y - 24);
  ASSERT_TRUE(under && next);
  ASSERT_EQ(under->col, PaintedCell.col);
  ASSERT_EQ(under->row, PaintedCell.row);
  ASSERT_NE(next->col, PaintedCell.col);
  ASSERT_NE(next->row, PaintedCell.row);
  display_->MovePointer(ScaledPointerX * s + s - 1, ScaledPointerY * s + s - 1);
  int framesShowingPainting = 0;
  for (int run = 1; run <= 3 && framesShowingPainting == 0; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    ASSERT_NO_FATAL_FAILURE(CheckFramesOfOneRun(framesShowingPainting));
  }
  EXPECT_GT(framesShowingPainting, 0) << "no frame showed the pointer's painting";
}

INSTANTIATE_TEST_SUITE_P(
    Scales, e2eKibraScaled,
    testing::Values(
        ScaleCase{"XftDpi192", "Xft.dpi:\t192\n", {}, {}, 2},
        ScaleCase{"ScaleOption3OverXftDpi192", "Xft.dpi:\t192\n", {}, {"--scale", "3"}, 3},
        ScaleCase{"GdkScale2OverXftDpi288", "Xft.dpi:\t288\n", {{"GDK_SCALE", "2"}}, {}, 2}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

// A screen too small for the scale the desktop asks for: at 144 DPI the
// scale is 2, at which the window would reach 226 + 800 down a screen 900
// high. It takes the largest scale at which it lies whole on the screen;
// --scale still forces its own.
class e2eKibraOnASmallScreenAt144Dpi : public e2eKibraOnXvfb {
 protected:
  void SetUp() override {
    StartDisplay(
        VirtualDisplayOptions{.Depths = {24}, .Arguments = {}, .Width = 1600, .Height = 900});
    if (!display_) return;
    display_->SetResources("Xft.dpi:\t144\n");
  }
};

TEST_F(e2eKibraOnASmallScreenAt144Dpi, TheWindowTakesScaleOneAndLiesWholeOnTheScreen) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  const std::optional<ScreenRect> rect = display_->Rectangle(window_);
  ASSERT_TRUE(rect);
  std::cout << "window " << rect->width << "x" << rect->height << "+" << rect->x << "+" << rect->y
            << " on 1600x900\n";
  EXPECT_EQ(rect->x, WindowArea.x);
  EXPECT_EQ(rect->y, WindowArea.y);
  EXPECT_EQ(rect->width, WindowArea.width);
  EXPECT_EQ(rect->height, WindowArea.height);
  EXPECT_LE(rect->x + rect->width, 1600);
  EXPECT_LE(rect->y + rect->height, 900);
}

TEST_F(e2eKibraOnASmallScreenAt144Dpi, TheScaleOptionStillForcesItsScale) {
  arguments_ = {"--scale", "2"};
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  const std::optional<ScreenRect> rect = display_->Rectangle(window_);
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->x, 2 * WindowArea.x);
  EXPECT_EQ(rect->y, 2 * WindowArea.y);
  EXPECT_EQ(rect->width, 2 * WindowArea.width);
  EXPECT_EQ(rect->height, 2 * WindowArea.height);
}

// The one line kibra prints when it cannot start, and its status.
std::string StartWithout(std::map<std::string, std::string> env, std::optional<ExitStatus>& status) {
  env.erase("WAYLAND_DISPLAY");
  env.erase("WAYLAND_SOCKET");
  std::optional<ChildProcess> program =
      ChildProcess::Start({KIBRA_PROGRAM}, env, MakeTempFile("nodisplay"));
  if (!program) {
    ADD_FAILURE() << "could not start " << KIBRA_PROGRAM;
    return "";
  }
  status = program->WaitFor(10s);
  return program->Output();
}

TEST(e2eKibraWithoutDisplay, SaysInOneLineThatNeitherWaylandDisplayNorDisplayIsSet) {
  std::map<std::string, std::string> env = CurrentEnvironment();
  env.erase("DISPLAY");
  std::optional<ExitStatus> status;
  const std::string output = StartWithout(env, status);
  ASSERT_TRUE(status) << "kibra kept running with no display";
  EXPECT_TRUE(status->exited && status->code == 1) << status->Describe();
  EXPECT_EQ(output.rfind("kibra: neither WAYLAND_DISPLAY nor DISPLAY is set", 0), 0u)
      << "output: " << output;
  EXPECT_EQ(output.find('\n'), output.size() - 1) << "not one line: " << output;
}

TEST(e2eKibraWithoutDisplay, NamesTheDisplayThatDoesNotAnswer) {
  std::string why;
  const std::optional<RefusingDisplay> refusing = RefusingDisplay::Make(why);
  ASSERT_TRUE(refusing) << why;
  const std::string name = refusing->Name();
  std::map<std::string, std::string> env = CurrentEnvironment();
  env["DISPLAY"] = name;
  std::optional<ExitStatus> status;
  const std::string output = StartWithout(env, status);
  ASSERT_TRUE(status) << "kibra kept running with no display";
  EXPECT_TRUE(status->exited && status->code == 1) << status->Describe();
  EXPECT_EQ(output, "kibra: cannot open the X display \"" + name +
                        "\" (nothing answers there, or it refused the connection); set DISPLAY "
                        "to a running X server\n");
}

}  // namespace
}  // namespace e2e
