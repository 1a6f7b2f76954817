// The real kibra binary on a compositor of the tests' own
// (scaling_compositor.h) that tells it the scale of its screen as
// desktops do: a whole-number wl_output.scale of the output the surface
// is on, or a fractional scale through fractional-scale-v1 beside
// viewporter. What the program commits is read back: the buffer's size and
// scale, the viewport's destination, the window's minimum and maximum
// size, and the buffer's pixels, each logical pixel a block of one colour.
// Debian's sway and weston offer neither fractional protocol, hence a
// compositor of our own. Where it offers wl_subcompositor, the window's own
// title bar on its subsurface is read back too.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/wayland/wayland_title_bar_picture.h"
#include "tests/support/child_process.h"
#include "tests/wayland/scaling_compositor.h"

namespace e2e {

void PrintTo(const Box& box, std::ostream* out) {
  *out << "(" << box.x << ", " << box.y << ") " << box.width << "x" << box.height;
}

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;
using support::ChildProcess;

constexpr int ClientWidth = 540, ClientHeight = 400;

// What the program is to commit for its main window.
struct Expected {
  int scale;  // the picture's: each logical pixel scale x scale of the buffer's
  int bufferScale;
  std::optional<std::pair<int, int>> destination;  // the viewport's
  // What the buffer has beyond the picture, for a viewport to show it 1:1.
  int marginRight = 0, marginBottom = 0;
};

// The program on `compositor`, with `arguments`.
std::optional<ChildProcess> StartOn(const ScalingCompositor& compositor,
                                    const std::vector<std::string>& arguments = {},
                                    const std::map<std::string, std::string>& extra = {}) {
  std::map<std::string, std::string> env = support::CurrentEnvironment();
  env.erase("DISPLAY");
  env["WAYLAND_DISPLAY"] = "kibra-test-no-such-compositor";
  env["WAYLAND_SOCKET"] = "3";
  for (const auto& [name, value] : extra) env[name] = value;
  std::vector<std::string> argv{KIBRA_PROGRAM};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return ChildProcess::Start(argv, env, support::MakeTempFile("scale"), SIGKILL,
                             compositor.ClientEnd());
}

bool ShowsMoreThanOneColour(const CommittedBuffer& commit) {
  for (std::size_t at = 4; at < commit.pixels.size(); at += 4) {
    if (std::memcmp(commit.pixels.data(), commit.pixels.data() + at, 3) != 0) return true;
  }
  return false;
}

bool Matches(const CommittedBuffer& commit, const Expected& expected) {
  return commit.width == ClientWidth * expected.scale + expected.marginRight &&
         commit.height == ClientHeight * expected.scale + expected.marginBottom &&
         commit.bufferScale == expected.bufferScale && commit.destination == expected.destination;
}

// The newest commit of the main window whose pixels are kept, once it is
// as expected and shows more than one colour (the cells drawn); nothing
// after 10 s.
std::optional<CommittedBuffer> WaitForFrame(const ScalingCompositor& compositor,
                                            const Expected& expected) {
  const auto deadline = SteadyClock::now() + 10s;
  while (SteadyClock::now() < deadline) {
    const std::vector<CommittedBuffer> commits = compositor.Commits();
    for (auto it = commits.rbegin(); it != commits.rend(); ++it) {
      if (it->appId != "kibra" || it->pixels.empty()) continue;
      if (!Matches(*it, expected)) break;
      if (ShowsMoreThanOneColour(*it)) return *it;
      break;
    }
    std::this_thread::sleep_for(20ms);
  }
  return std::nullopt;
}

// Blocks of `scale` x `scale` pixels that hold more than one colour.
int BrokenBlocks(const CommittedBuffer& commit, int scale) {
  int broken = 0;
  const auto pixel = [&](int x, int y) {
    return commit.pixels.data() + (static_cast<std::size_t>(y) * commit.width + x) * 4;
  };
  for (int by = 0; by + scale <= commit.height; by += scale) {
    for (int bx = 0; bx + scale <= commit.width; bx += scale) {
      bool same = true;
      for (int y = by; y < by + scale && same; ++y) {
        for (int x = bx; x < bx + scale && same; ++x) same = std::memcmp(pixel(x, y), pixel(bx, by), 3) == 0;
      }
      if (!same) ++broken;
    }
  }
  return broken;
}

std::string Describe(const std::vector<CommittedBuffer>& commits) {
  if (commits.empty()) return "no buffer committed";
  const CommittedBuffer& last = commits.back();
  std::string text = std::to_string(commits.size()) + " buffers committed, the last " +
                     std::to_string(last.width) + "x" + std::to_string(last.height) +
                     " at buffer scale " + std::to_string(last.bufferScale) + ", viewport ";
  text += last.destination ? std::to_string(last.destination->first) + "x" +
                                 std::to_string(last.destination->second)
                           : std::string("none");
  return text + ", app_id \"" + last.appId + "\"";
}

// The frame as expected, its blocks whole, and the window's geometry and
// its minimum and maximum size its surface's, with a title bar of
// `barHeight` above it; the frame in `shown` where asked.
void ExpectFrame(const ScalingCompositor& compositor, const Expected& expected,
                 int barHeight = 0, CommittedBuffer* shown = nullptr) {
  const std::optional<CommittedBuffer> frame = WaitForFrame(compositor, expected);
  ASSERT_TRUE(frame) << Describe(compositor.Commits());
  EXPECT_EQ(BrokenBlocks(*frame, expected.scale), 0)
      << "logical pixels shown as blocks of more than one colour";
  // The margin beyond the picture, where there is one, is the window's
  // colour, black.
  int marginNotBlack = 0;
  for (int y = 0; y < frame->height; ++y) {
    for (int x = 0; x < frame->width; ++x) {
      if (x < ClientWidth * expected.scale && y < ClientHeight * expected.scale) continue;
      const std::uint8_t* p = frame->pixels.data() + (static_cast<std::size_t>(y) * frame->width + x) * 4;
      if (p[0] != 0 || p[1] != 0 || p[2] != 0) ++marginNotBlack;
    }
  }
  EXPECT_EQ(marginNotBlack, 0) << "the buffer's margin shows more than the background";
  const std::pair<int, int> surface =
      expected.destination.value_or(std::pair{frame->width / expected.bufferScale,
                                              frame->height / expected.bufferScale});
  const std::pair<int, int> window{surface.first, surface.second + barHeight};
  EXPECT_EQ(std::pair(frame->minWidth, frame->minHeight), window);
  EXPECT_EQ(std::pair(frame->maxWidth, frame->maxHeight), window);
  EXPECT_EQ(frame->windowGeometry, (Box{0, -barHeight, window.first, window.second}));
  if (shown != nullptr) *shown = *frame;
}

struct FitCase {
  const char* name;
  ScalingCompositorOptions options;
  std::vector<std::string> arguments;
  Expected expected;
};

void PrintTo(const FitCase& fitCase, std::ostream* out) { *out << fitCase.name; }

class waylandKibraScreenScale : public testing::TestWithParam<FitCase> {};

TEST_P(waylandKibraScreenScale, CommitsThePictureAtTheScaleOfItsScreen) {
  ScalingCompositor compositor(GetParam().options);
  std::optional<ChildProcess> program = StartOn(compositor, GetParam().arguments);
  ASSERT_TRUE(program);
  ExpectFrame(compositor, GetParam().expected);
  EXPECT_EQ(compositor.WrittenWhileHeld(), 0) << "a buffer was written while the compositor held it";
  EXPECT_TRUE(program->Running()) << program->Output();
}

// The fractional scale's viewport: the buffer's size over the scale,
// rounded so that the compositor's product, rounded half away from zero,
// is the buffer's size again (800 / 1.5 = 533.3: 533, as 533 x 1.5 =
// 799.5 rounds to 800).
ScalingCompositorOptions Fractional(std::uint32_t atStart, std::uint32_t onEnter = 0) {
  return {.viewporter = true, .fractionalScale = true, .preferredAtStart = atStart,
          .preferredOnEnter = onEnter};
}

INSTANTIATE_TEST_SUITE_P(
    Scales, waylandKibraScreenScale,
    testing::Values(
        // 150 %: drawn at 2, each device pixel one of the screen's.
        FitCase{"Fractional150", Fractional(180), {}, {2, 1, std::pair{720, 533}}},
        FitCase{"Fractional125", Fractional(150), {}, {1, 1, std::pair{432, 320}}},
        FitCase{"Fractional175", Fractional(210), {}, {2, 1, std::pair{617, 457}}},
        // 250 % lies halfway: up to 3.
        FitCase{"Fractional250", Fractional(300), {}, {3, 1, std::pair{648, 480}}},
        // As sway tells it: once the surface shows a buffer on an output.
        FitCase{"Fractional150ToldOnceShown", Fractional(0, 180), {}, {2, 1, std::pair{720, 533}}},
        FitCase{"ScaleOption3At150", Fractional(180), {"--scale", "3"},
                {3, 1, std::pair{1080, 800}}},
        // 400 at 150 % would be 266.7 (shown 399 or 401): a buffer of 401
        // rows, its last the background, shown as 267.
        FitCase{"ScaleOption1At150", Fractional(180), {"--scale", "1"},
                {1, 1, std::pair{360, 267}, 0, 1}},
        // 540 and 400 at 175 %: 541 and 401, shown as 309 and 229.
        FitCase{"ScaleOption1At175", Fractional(210), {"--scale", "1"},
                {1, 1, std::pair{309, 229}, 1, 1}},
        // Only one of the two: the output's whole-number scale.
        FitCase{"OnlyViewporter", {.outputScales = {2}, .viewporter = true}, {}, {2, 2, {}}},
        FitCase{"OnlyFractionalScale",
                {.outputScales = {1}, .fractionalScale = true, .preferredAtStart = 300},
                {},
                {1, 1, {}}},
        // The output the surface is on, not the largest.
        FitCase{"OnTheOutputOfScale1BesideOneOf2", {.outputScales = {2, 1}, .enterOutput = 1},
                {}, {1, 1, {}}},
        FitCase{"OnTheOutputOfScale3BesideOneOf1", {.outputScales = {1, 3}, .enterOutput = 1},
                {}, {3, 3, {}}}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// The window's own title bar, where the compositor offers wl_subcompositor
// and no xdg-decoration: drawn at the window's scale into a buffer as wide
// as the window's, 20 x S rows or a row more where a viewport needs it,
// shown as wide as the window's surface, right above it.
struct ExpectedBar {
  int height;  // the buffer's rows
  std::optional<std::pair<int, int>> destination;  // the viewport's
  int surfaceHeight;  // in the compositor's logical pixels
};

ScalingCompositorOptions WithBar(ScalingCompositorOptions options) {
  options.subcompositor = true;
  return options;
}

std::pair<int, int> SurfaceSize(const CommittedBuffer& commit) {
  return commit.destination.value_or(
      std::pair{commit.width / commit.bufferScale, commit.height / commit.bufferScale});
}

// The newest commit of the bar whose pixels are kept, once it has the
// expected height and viewport, or else after 10 s; nothing where the bar
// committed none.
std::optional<CommittedBuffer> WaitForBar(const ScalingCompositor& compositor,
                                          const ExpectedBar& expected) {
  std::optional<CommittedBuffer> bar;
  const auto deadline = SteadyClock::now() + 10s;
  do {
    const std::vector<CommittedBuffer> commits = compositor.Commits();
    for (auto it = commits.rbegin(); it != commits.rend(); ++it) {
      if (!it->subsurface || it->pixels.empty()) continue;
      bar = *it;
      if (bar->height == expected.height && bar->destination == expected.destination) return bar;
      break;
    }
    std::this_thread::sleep_for(20ms);
  } while (SteadyClock::now() < deadline);
  return bar;
}

// The bar as expected over `frame`, the main window's commit, which placed
// it; drawn at `scale`, its margin the bar's face.
void ExpectBar(const ScalingCompositor& compositor, const CommittedBuffer& frame, int scale,
               const ExpectedBar& expected) {
  namespace bar = platform::title_bar;
  const std::optional<CommittedBuffer> shown = WaitForBar(compositor, expected);
  ASSERT_TRUE(shown) << "no title bar committed; " << Describe(compositor.Commits());
  EXPECT_EQ(shown->width, frame.width) << "the bar's buffer is not as wide as the window's";
  EXPECT_EQ(shown->height, expected.height);
  EXPECT_EQ(shown->bufferScale, frame.bufferScale);
  EXPECT_EQ(shown->destination, expected.destination);
  EXPECT_EQ(SurfaceSize(*shown).first, SurfaceSize(frame).first)
      << "the bar is shown narrower or wider than the window";
  EXPECT_EQ(SurfaceSize(*shown).second, expected.surfaceHeight);
  EXPECT_EQ(frame.subsurfacePositions, (std::vector{std::pair{0, -expected.surfaceHeight}}))
      << "the window has not one bar, right above it";
  EXPECT_EQ(BrokenBlocks(*shown, scale), 0)
      << "the bar's pixels shown as blocks of more than one colour";
  const auto pixel = [&](int x, int y) {
    return shown->pixels.data() + (static_cast<std::size_t>(y) * shown->width + x) * 4;
  };
  int marginNotFace = 0;
  for (int y = 0; y < shown->height; ++y) {
    for (int x = 0; x < shown->width; ++x) {
      if (x < ClientWidth * scale && y < bar::Height * scale) continue;
      const std::uint8_t* p = pixel(x, y);
      marginNotFace += p[2] != platform::RedOf(bar::Face) || p[1] != platform::GreenOf(bar::Face) ||
                       p[0] != platform::BlueOf(bar::Face);
    }
  }
  EXPECT_EQ(marginNotFace, 0) << "the bar's margin shows more than its face";
  // The close box at its place at the scale: the picture is enlarged, not
  // only its blocks whole.
  const bar::Box close = bar::CloseBox(ClientWidth);
  for (const auto& [x, y] : {std::pair{close.X, close.Y},
                             std::pair{close.X + close.Size - 1, close.Y + close.Size - 1}}) {
    const std::uint8_t* p = pixel(x * scale + scale - 1, y * scale + scale - 1);
    EXPECT_EQ(p[2], platform::RedOf(bar::CloseFace)) << "the close box's pixel " << x << "," << y;
  }
}

struct BarCase {
  const char* name;
  ScalingCompositorOptions options;
  Expected window;
  ExpectedBar bar;
};

void PrintTo(const BarCase& barCase, std::ostream* out) { *out << barCase.name; }

class waylandKibraOwnTitleBarScale : public testing::TestWithParam<BarCase> {};

TEST_P(waylandKibraOwnTitleBarScale, IsDrawnAtTheWindowsScaleAndFit) {
  ScalingCompositor compositor(GetParam().options);
  std::optional<ChildProcess> program = StartOn(compositor);
  ASSERT_TRUE(program);
  CommittedBuffer frame;
  ASSERT_NO_FATAL_FAILURE(
      ExpectFrame(compositor, GetParam().window, GetParam().bar.surfaceHeight, &frame));
  ExpectBar(compositor, frame, GetParam().window.scale, GetParam().bar);
  EXPECT_TRUE(program->Running()) << program->Output();
}

INSTANTIATE_TEST_SUITE_P(
    Scales, waylandKibraOwnTitleBarScale,
    testing::Values(
        BarCase{"Whole1", WithBar({.outputScales = {1}}), {1, 1, {}}, {20, {}, 20}},
        BarCase{"Output2", WithBar({.outputScales = {2}}), {2, 2, {}}, {40, {}, 20}},
        // 40 rows at 150 % would be 26.7: 41, shown as 27.
        BarCase{"Fractional150", WithBar(Fractional(180)), {2, 1, std::pair{720, 533}},
                {41, std::pair{720, 27}, 27}},
        BarCase{"Fractional175", WithBar(Fractional(210)), {2, 1, std::pair{617, 457}},
                {40, std::pair{617, 23}, 23}}),
    [](const testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

// A new preferred scale: the bar is made again at the window's new scale
// and fit, the old one gone.
TEST(waylandKibraOwnTitleBarScaleChange, IsMadeAgainAtANewPreferredScale) {
  ScalingCompositor compositor(WithBar(Fractional(180)));
  std::optional<ChildProcess> program = StartOn(compositor);
  ASSERT_TRUE(program);
  CommittedBuffer frame;
  ASSERT_NO_FATAL_FAILURE(ExpectFrame(compositor, {2, 1, std::pair{720, 533}}, 27, &frame));
  ASSERT_NO_FATAL_FAILURE(ExpectBar(compositor, frame, 2, {41, std::pair{720, 27}, 27}));
  compositor.SendPreferredScale(120);
  ASSERT_NO_FATAL_FAILURE(ExpectFrame(compositor, {1, 1, std::pair{540, 400}}, 20, &frame));
  ExpectBar(compositor, frame, 1, {20, std::pair{540, 20}, 20});
  EXPECT_TRUE(program->Running()) << program->Output();
}

// A new preferred scale that leaves the client area's fit as it was can
// still ask for another margin on the bar: at --scale 1 from 979/120 to
// 980/120 the window's buffer and viewport stay, the bar's buffer gains a
// row.
TEST(waylandKibraOwnTitleBarScaleChange, IsMadeAgainWhenOnlyItsOwnFitChanges) {
  ScalingCompositor compositor(WithBar(Fractional(979)));
  std::optional<ChildProcess> program = StartOn(compositor, {"--scale", "1"});
  ASSERT_TRUE(program);
  // At 979/120 a 540 x 20 bar is shown 1:1 from 24 rows (547 x 24 as
  // 67 x 3), at 980/120 from 25; the client area from 547 x 400 as 67 x 49
  // at both.
  constexpr int BarRowsBefore = 24, BarRowsAfter = 25;
  const auto barHeights = [&compositor] {
    std::vector<int> heights;
    for (const CommittedBuffer& commit : compositor.Commits()) {
      if (commit.subsurface && commit.height > 0) heights.push_back(commit.height);
    }
    return heights;
  };
  const auto waitForBar = [&](int height) {
    const auto deadline = SteadyClock::now() + 10s;
    while (SteadyClock::now() < deadline) {
      const std::vector<int> heights = barHeights();
      if (!heights.empty() && heights.back() == height) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  };
  ASSERT_TRUE(waitForBar(BarRowsBefore)) << Describe(compositor.Commits());
  compositor.SendPreferredScale(980);
  EXPECT_TRUE(waitForBar(BarRowsAfter)) << Describe(compositor.Commits());
  EXPECT_TRUE(program->Running()) << program->Output();
}

// A compositor that holds every buffer for 350 ms, as long as three ticks
// or more, so that at times it holds all of the program's: no buffer is
// written while held, and the frames still come, whole.
TEST(waylandKibraBuffers, NoBufferIsWrittenWhileTheCompositorHoldsIt) {
  for (const ScalingCompositorOptions& options :
       {ScalingCompositorOptions{.outputScales = {2}, .hold = 350ms},
        ScalingCompositorOptions{.viewporter = true, .fractionalScale = true,
                                 .preferredAtStart = 180, .hold = 350ms}}) {
    SCOPED_TRACE(options.viewporter ? "at 150 %" : "at output scale 2");
    ScalingCompositor compositor(options);
    std::optional<ChildProcess> program = StartOn(compositor);
    ASSERT_TRUE(program);
    constexpr std::size_t Frames = 20;
    const auto deadline = SteadyClock::now() + 10s;
    while (compositor.Commits().size() < Frames && SteadyClock::now() < deadline) {
      std::this_thread::sleep_for(50ms);
    }
    ASSERT_GE(compositor.Commits().size(), Frames) << Describe(compositor.Commits());
    ASSERT_NO_FATAL_FAILURE(ExpectFrame(
        compositor, options.viewporter ? Expected{2, 1, std::pair{720, 533}} : Expected{2, 2, {}}));
    EXPECT_EQ(compositor.WrittenWhileHeld(), 0)
        << "a buffer was written while the compositor held it";
    EXPECT_TRUE(program->Running()) << program->Output();
  }
}

// The error box at 150 %: drawn at the window's scale, 2, shown through a
// viewport of its own, 1:1 on the screen's pixels, its size fixed at its
// surface's.
TEST(waylandKibraErrorBoxScale, IsDrawnAtTheWindowsScaleThroughAViewportOfItsOwn) {
  ScalingCompositor compositor(Fractional(180));
  const std::string trigger = support::MakeTempFile("refusal") + ".now";
  std::optional<ChildProcess> program =
      StartOn(compositor, {},
              {{"LD_PRELOAD", KIBRA_REFUSE_CONVERSION}, {"KIBRA_REFUSE_CONVERSION_ONCE", trigger}});
  ASSERT_TRUE(program);
  ASSERT_NO_FATAL_FAILURE(ExpectFrame(compositor, {2, 1, std::pair{720, 533}}));
  std::ofstream(trigger).put('\n');
  std::optional<CommittedBuffer> box;
  const auto deadline = SteadyClock::now() + 10s;
  while (!box && SteadyClock::now() < deadline) {
    for (const CommittedBuffer& commit : compositor.Commits()) {
      if (commit.appId != "kibra" && !commit.pixels.empty()) box = commit;
    }
    std::this_thread::sleep_for(20ms);
  }
  std::remove(trigger.c_str());
  ASSERT_TRUE(box) << "no error box appeared; " << Describe(compositor.Commits()) << "\n"
                   << program->Output();
  std::cout << "the box: " << box->width << "x" << box->height << " shown as "
            << (box->destination ? std::to_string(box->destination->first) + "x" +
                                       std::to_string(box->destination->second)
                                 : std::string("no viewport"))
            << "\n";
  EXPECT_EQ(box->bufferScale, 1);
  ASSERT_TRUE(box->destination) << "the box has no viewport";
  const auto shown = [](int logical) { return (2 * logical * 180 + 120) / 240; };
  EXPECT_EQ(shown(box->destination->first), box->width);
  EXPECT_EQ(shown(box->destination->second), box->height);
  EXPECT_EQ(std::pair(box->minWidth, box->minHeight), *box->destination);
  EXPECT_EQ(std::pair(box->maxWidth, box->maxHeight), *box->destination);
  EXPECT_EQ(BrokenBlocks(*box, 2), 0) << "the box's pixels are not 2 x 2 blocks";
  EXPECT_TRUE(ShowsMoreThanOneColour(*box));
}

// The error box's own title bar at 150 %, where the compositor offers no
// xdg-decoration: drawn at the window's scale, 2, fitted apart from the
// box (40 rows shown 1:1 from 41, as 27), as wide as the box's surface,
// right above it, and taken into the box's geometry and fixed size.
TEST(waylandKibraErrorBoxScale, DrawsItsOwnTitleBarAtTheWindowsScaleAndFit) {
  namespace bar = platform::title_bar;
  ScalingCompositor compositor(WithBar(Fractional(180)));
  const std::string trigger = support::MakeTempFile("refusal") + ".now";
  std::optional<ChildProcess> program =
      StartOn(compositor, {},
              {{"LD_PRELOAD", KIBRA_REFUSE_CONVERSION}, {"KIBRA_REFUSE_CONVERSION_ONCE", trigger}});
  ASSERT_TRUE(program);
  ASSERT_NO_FATAL_FAILURE(ExpectFrame(compositor, {2, 1, std::pair{720, 533}}, 27));
  std::ofstream(trigger).put('\n');
  constexpr int BarRows = 41, BarShown = 27;
  // The box's newest commit that placed its bar, and the bar's, as wide as
  // the box.
  std::optional<CommittedBuffer> box, boxBar;
  const auto deadline = SteadyClock::now() + 10s;
  while ((!box || !boxBar) && SteadyClock::now() < deadline) {
    box.reset(), boxBar.reset();
    const std::vector<CommittedBuffer> commits = compositor.Commits();
    for (const CommittedBuffer& commit : commits) {
      if (commit.appId != "kibra" && !commit.subsurface && !commit.subsurfacePositions.empty()) {
        box = commit;
      }
    }
    for (const CommittedBuffer& commit : commits) {
      if (box && commit.subsurface && !commit.pixels.empty() && commit.width == box->width) {
        boxBar = commit;
      }
    }
    std::this_thread::sleep_for(20ms);
  }
  std::remove(trigger.c_str());
  ASSERT_TRUE(box && boxBar) << "no error box with its own bar appeared; "
                             << Describe(compositor.Commits()) << "\n"
                             << program->Output();
  ASSERT_TRUE(box->destination) << "the box has no viewport";
  const auto [width, height] = *box->destination;
  std::cout << "the box: " << box->width << "x" << box->height << " shown as " << width << "x"
            << height << ", its bar " << boxBar->width << "x" << boxBar->height << "\n";
  EXPECT_EQ(boxBar->bufferScale, 1);
  EXPECT_EQ(boxBar->height, BarRows);
  EXPECT_EQ(boxBar->destination, (std::pair{width, BarShown}));
  EXPECT_EQ(box->subsurfacePositions, (std::vector{std::pair{0, -BarShown}}))
      << "the box has not one bar, right above it";
  EXPECT_EQ(box->windowGeometry, (Box{0, -BarShown, width, height + BarShown}));
  EXPECT_EQ(std::pair(box->minWidth, box->minHeight), std::pair(width, height + BarShown));
  EXPECT_EQ(std::pair(box->maxWidth, box->maxHeight), std::pair(width, height + BarShown));
  EXPECT_EQ(BrokenBlocks(*boxBar, 2), 0) << "the bar's pixels are not 2 x 2 blocks";
  // The close box's right edge at the right end of the bar's picture, its
  // bottom edge line across the picture: the bar is drawn at the box's
  // width, enlarged 2 times.
  const auto pixel = [&](int x, int y) {
    return boxBar->pixels.data() + (static_cast<std::size_t>(y) * boxBar->width + x) * 4;
  };
  const auto is = [](const std::uint8_t* p, platform::Colour colour) {
    return p[2] == platform::RedOf(colour) && p[1] == platform::GreenOf(colour) &&
           p[0] == platform::BlueOf(colour);
  };
  const int row = (bar::CloseMargin + bar::CloseSize / 2) * 2;
  int closeRight = -1;
  for (int x = 0; x < boxBar->width; ++x) {
    if (is(pixel(x, row), bar::CloseFace)) closeRight = x;
  }
  const int pictureWidth = closeRight + 1 + bar::CloseMargin * 2;
  EXPECT_GE(pictureWidth, boxBar->width - 2) << "the close box is not at the bar's right end";
  EXPECT_LE(pictureWidth, boxBar->width);
  for (int x = 0; x < pictureWidth; ++x) {
    ASSERT_TRUE(is(pixel(x, (bar::Height - 1) * 2 + 1), bar::BottomEdge)) << "at " << x;
  }
  EXPECT_TRUE(program->Running()) << program->Output();
}

// A scale that changes after the window is shown: the output it moves to,
// the preferred scale the compositor tells later. The picture is made again
// at the new scale.
TEST(waylandKibraScreenScaleChange, TakesTheScaleOfTheOutputItMovesTo) {
  ScalingCompositor compositor({.outputScales = {1, 2}, .enterOutput = 0});
  std::optional<ChildProcess> program = StartOn(compositor);
  ASSERT_TRUE(program);
  ASSERT_NO_FATAL_FAILURE(ExpectFrame(compositor, {1, 1, {}}));
  compositor.MoveToOutput(1);
  ASSERT_NO_FATAL_FAILURE(ExpectFrame(compositor, {2, 2, {}}));
  compositor.MoveToOutput(0);
  ASSERT_NO_FATAL_FAILURE(ExpectFrame(compositor, {1, 1, {}}));
  EXPECT_TRUE(program->Running()) << program->Output();
}

TEST(waylandKibraScreenScaleChange, TakesTheNewScaleOfItsOutput) {
  ScalingCompositor compositor({.outputScales = {1}});
  std::optional<ChildProcess> program = StartOn(compositor);
  ASSERT_TRUE(program);
  ASSERT_NO_FATAL_FAILURE(ExpectFrame(compositor, {1, 1, {}}));
  compositor.SetOutputScale(0, 2);
  ASSERT_NO_FATAL_FAILURE(ExpectFrame(compositor, {2, 2, {}}));
  EXPECT_TRUE(program->Running()) << program->Output();
}

TEST(waylandKibraScreenScaleChange, TakesANewPreferredScale) {
  ScalingCompositor compositor(Fractional(120));
  std::optional<ChildProcess> program = StartOn(compositor);
  ASSERT_TRUE(program);
  ASSERT_NO_FATAL_FAILURE(ExpectFrame(compositor, {1, 1, std::pair{540, 400}}));
  compositor.SendPreferredScale(240);
  ASSERT_NO_FATAL_FAILURE(ExpectFrame(compositor, {2, 1, std::pair{540, 400}}));
  compositor.SendPreferredScale(180);
  ASSERT_NO_FATAL_FAILURE(ExpectFrame(compositor, {2, 1, std::pair{720, 533}}));
  EXPECT_EQ(compositor.WrittenWhileHeld(), 0);
  EXPECT_TRUE(program->Running()) << program->Output();
}

}  // namespace
}  // namespace e2e
