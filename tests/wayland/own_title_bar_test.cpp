// The title bar the real kibra binary draws itself where the compositor
// leaves it to the client. On a private headless weston, which offers no
// xdg-decoration: found in weston's captures at output scale 1 and 2, right
// above the 540 x 400 client area, with the title's text and the close box,
// each of its pixels an S x S block, and drawn again as the title changes;
// and the error box's own bar, right above the box, alike at the box's
// scale.
// weston has no seat there, so its presses are made on a private headless
// sway told to leave the window's decorations to it (`border csd`): a press
// on the close box ends the program as the compositor's close does, a press
// elsewhere on the bar lets sway drag the window, and a press on the error
// box's close box closes the box while the program goes on. Where a
// compositor cannot start, the test says so and is skipped.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/error_box_layout.h"
#include "platform/wayland/wayland_title_bar_picture.h"
#include "tests/support/child_process.h"
#include "tests/support/program_readings.h"
#include "tests/wayland/headless_sway.h"
#include "tests/wayland/headless_weston.h"

namespace e2e {

using namespace support;
namespace bar = platform::title_bar;

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

constexpr int ClientWidth = 540, ClientHeight = 400;
constexpr int WindowHeight = bar::Height + ClientHeight;
constexpr auto WindowTimeout = 15s;

struct Rectangle {
  int x = 0, y = 0, width = 0, height = 0;
};

// The smallest rectangle that holds every pixel that is not the desktop's.
std::optional<Rectangle> NotBackground(const ScreenImage& screen) {
  int left = screen.width, top = screen.height, right = -1, bottom = -1;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      if (IsBackground(screen.Pixel(x, y))) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return std::nullopt;
  return Rectangle{left, top, right - left + 1, bottom - top + 1};
}

bool Is(const std::uint8_t* bgrx, platform::Colour colour) {
  return bgrx[2] == platform::RedOf(colour) && bgrx[1] == platform::GreenOf(colour) &&
         bgrx[0] == platform::BlueOf(colour);
}

// Checks a title bar of the backend's own, `width` of its pixels wide and
// `bar::Height` tall in `image` from row `top`: its bottom edge, the close
// box with its cross, and more than `leastDark` dark pixels of text at its
// left on its face.
void ExpectTitleBar(const ScreenImage& image, int top, int width, int leastDark) {
  for (int x = 0; x < width; ++x) {
    ASSERT_TRUE(Is(image.Pixel(x, top + bar::Height - 1), bar::BottomEdge)) << "at " << x;
  }
  const bar::Box close = bar::CloseBox(width);
  EXPECT_TRUE(Is(image.Pixel(close.X, top + close.Y), bar::CloseFace));
  EXPECT_TRUE(Is(image.Pixel(close.X + close.Size - 1, top + close.Y + close.Size - 1),
                 bar::CloseFace));
  int cross = 0;
  const int length = close.Size - 2 * bar::CrossInset;
  for (int i = 0; i < length; ++i) {
    const int x = close.X + bar::CrossInset + i;
    cross += Is(image.Pixel(x, top + close.Y + bar::CrossInset + i), bar::Cross);
    cross += Is(image.Pixel(x, top + close.Y + close.Size - bar::CrossInset - 1 - i), bar::Cross);
  }
  EXPECT_EQ(cross, 2 * length) << "the close box's cross is not drawn";
  int face = 0, dark = 0;
  for (int y = top; y < top + bar::Height - 1; ++y) {
    for (int x = 0; x < close.X - bar::TextGap; ++x) {
      const std::uint8_t* p = image.Pixel(x, y);
      face += Is(p, bar::Face);
      dark += p[0] < 80 && p[1] < 80 && p[2] < 80;
    }
  }
  std::cout << face << " pixels of the bar's face and " << dark << " dark ones of its text\n";
  EXPECT_GT(face, (close.X - bar::TextGap) * (bar::Height - 1) / 2);
  EXPECT_GT(dark, leastDark) << "the title's text is not drawn";
}

// The output's scale and logical size, and the window's scale: the
// output's unless --scale sets another.
struct OutputCase {
  const char* name;
  int scale;
  int width, height;
  std::vector<std::string> arguments = {};
  int windowScale = scale;
  friend void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }
};

class waylandKibraOnWeston : public testing::TestWithParam<OutputCase> {
 protected:
  void SetUp() override {
    std::string why;
    weston_ = HeadlessWeston::Start(
        why, {.scale = GetParam().scale, .width = GetParam().width, .height = GetParam().height});
    if (!weston_) GTEST_SKIP() << "weston end-to-end test skipped, weston could not start: " << why;
  }

  void TearDown() override {
    if (program_ && HasFailure()) std::cerr << "kibra's output:\n" << program_->Output() << "\n";
  }

  // Starts kibra and waits until a capture shows a window of the size of
  // the bar and the client area at the output's scale, wherever weston put
  // it; that window in logical pixels, each checked to be one S x S block.
  // `environment` is added to the program's.
  std::optional<ScreenImage> StartAndCaptureWindow(
      int& brokenBlocks, const std::map<std::string, std::string>& environment = {}) {
    std::vector<std::string> argv{KIBRA_PROGRAM};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    std::map<std::string, std::string> full = weston_->ClientEnvironment();
    for (const auto& [name, value] : environment) full[name] = value;
    program_ = ChildProcess::Start(argv, full, MakeTempFile("kibra"));
    if (!program_) {
      ADD_FAILURE() << "could not start " << KIBRA_PROGRAM;
      return std::nullopt;
    }
    // Two ticks in, the title is a tick's, not the first one.
    std::this_thread::sleep_for(300ms);
    return CaptureWindow(brokenBlocks);
  }

  std::optional<ScreenImage> CaptureWindow(int& brokenBlocks) {
    const int s = GetParam().windowScale;
    const auto deadline = SteadyClock::now() + WindowTimeout;
    std::string why;
    std::optional<Rectangle> last;
    while (SteadyClock::now() < deadline && program_->Running()) {
      const std::optional<ScreenImage> screen = weston_->Capture(why);
      if (!screen) {
        ADD_FAILURE() << why;
        return std::nullopt;
      }
      last = NotBackground(*screen);
      if (last && last->width == ClientWidth * s && last->height == WindowHeight * s) {
        window_ = *last;
        return ToLogicalPixels(Crop(*screen, last->x, last->y, last->width, last->height), s,
                               brokenBlocks);
      }
      std::this_thread::sleep_for(50ms);
    }
    ADD_FAILURE() << "no window of " << ClientWidth * s << " x " << WindowHeight * s
                  << " showed; the last capture's window: "
                  << (last ? std::to_string(last->width) + " x " + std::to_string(last->height)
                           : std::string("none"))
                  << (program_->Running() ? "" : "; kibra ended: " + program_->Output());
    return std::nullopt;
  }

  std::unique_ptr<HeadlessWeston> weston_;
  std::optional<ChildProcess> program_;  // declared after the compositor: it ends first
  Rectangle window_;
};

TEST_P(waylandKibraOnWeston, DrawsItsOwnTitleBarRightAboveTheClientAreaAndRedrawsItWithTheTitle) {
  int brokenBlocks = 0;
  const std::optional<ScreenImage> window = StartAndCaptureWindow(brokenBlocks);
  ASSERT_TRUE(window);
  std::cout << "the window at " << window_.x << ", " << window_.y << ", " << window_.width
            << " x " << window_.height << " device pixels at output scale " << weston_->Scale()
            << ", window scale " << GetParam().windowScale << "\n";
  EXPECT_EQ(brokenBlocks, 0) << "pixels shown as blocks of more than one colour at scale "
                             << GetParam().windowScale;

  // The bar: its bottom edge, the close box with its cross, and dark text
  // at its left on its face.
  ASSERT_NO_FATAL_FAILURE(ExpectTitleBar(*window, 0, ClientWidth, 150));

  // The client area below: the frame's colours alone (cyan blended onto
  // black, so no red and as much green as blue), with live cells in it.
  int wrong = 0, lit = 0;
  for (int y = bar::Height; y < WindowHeight; ++y) {
    for (int x = 0; x < ClientWidth; ++x) {
      const std::uint8_t* p = window->Pixel(x, y);
      wrong += p[2] != 0 || p[1] != p[0];
      lit += p[0] != 0;
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels of the client area that no frame holds";
  EXPECT_GT(lit, 2000) << "the client area shows no cells";

  // The title's generation changes ten times a second: the bar is drawn
  // again with it.
  std::this_thread::sleep_for(400ms);
  const std::optional<ScreenImage> later = CaptureWindow(brokenBlocks);
  ASSERT_TRUE(later);
  int changed = 0;
  for (int y = 0; y < bar::Height; ++y) {
    for (int x = 0; x < ClientWidth; ++x) {
      changed += std::memcmp(window->Pixel(x, y), later->Pixel(x, y), 3) != 0;
    }
  }
  EXPECT_GT(changed, 10) << "the bar shows the same text 400 ms later";
}

// The error box where weston draws no decorations: right above the box, as
// wide as it, a bar as the window's, with the box's title, at the window's
// scale. The box is found by its stop icon, drawn in the box's red alone.
TEST_P(waylandKibraOnWeston, GivesTheErrorBoxItsOwnTitleBarRightAboveIt) {
  const std::string trigger = MakeTempFile("refusal") + ".now";
  struct Remove {
    const std::string& path;
    ~Remove() { std::remove(path.c_str()); }
  } remove{trigger};
  int brokenBlocks = 0;
  ASSERT_TRUE(StartAndCaptureWindow(brokenBlocks, {{"LD_PRELOAD", KIBRA_REFUSE_CONVERSION},
                                                   {"KIBRA_REFUSE_CONVERSION_ONCE", trigger}}));
  std::ofstream(trigger).put('\n');

  const int s = GetParam().windowScale;
  const int icon = platform::error_box::IconSize * s;
  std::optional<ScreenImage> screen;
  std::optional<Rectangle> red;
  std::string why;
  const auto deadline = SteadyClock::now() + WindowTimeout;
  while (SteadyClock::now() < deadline && program_->Running()) {
    screen = weston_->Capture(why);
    ASSERT_TRUE(screen) << why;
    int left = screen->width, top = screen->height, right = -1, bottom = -1;
    for (int y = 0; y < screen->height; ++y) {
      for (int x = 0; x < screen->width; ++x) {
        if (!Is(screen->Pixel(x, y), platform::error_box::StopRed)) continue;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    if (right >= 0 && right - left + 1 == icon && bottom - top + 1 == icon) {
      red = Rectangle{left, top, icon, icon};
      break;
    }
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(red) << "no error box's icon of " << icon << " x " << icon << " showed"
                   << (program_->Running() ? "" : "; kibra ended: " + program_->Output());

  // The box's left edge: its background runs from the icon to it. Its bar's
  // bottom edge lies right above the box's background there, as wide as
  // the box.
  const auto isBoxBackground = [&](int x, int y) {
    return Is(screen->Pixel(x, y), platform::error_box::Background);
  };
  int boxX = red->x - 1;
  while (boxX > 0 && isBoxBackground(boxX - 1, red->y)) --boxX;
  int boxY = red->y;
  while (boxY > 0 && isBoxBackground(boxX, boxY - 1)) --boxY;
  EXPECT_EQ(red->x - boxX, platform::error_box::Margin * s) << "the box's margin";
  int barWidth = 0;
  while (boxX + barWidth < screen->width &&
         Is(screen->Pixel(boxX + barWidth, boxY - 1), bar::BottomEdge)) {
    ++barWidth;
  }
  const int barY = boxY - bar::Height * s;
  std::cout << "the box at " << boxX << ", " << boxY << ", its bar " << barWidth
            << " device pixels wide from row " << barY << "\n";
  ASSERT_GT(barWidth, bar::CloseSize * s) << "no bar right above the box";
  ASSERT_GE(barY, 0);
  ASSERT_EQ(barWidth % s, 0);
  // As tall as the window's: its face starts bar::Height rows above the box.
  EXPECT_TRUE(Is(screen->Pixel(boxX, barY), bar::Face));
  EXPECT_FALSE(barY > 0 && Is(screen->Pixel(boxX, barY - 1), bar::Face))
      << "the bar is taller than " << bar::Height << " pixels";
  // The box's own right edge is the bar's.
  EXPECT_TRUE(isBoxBackground(boxX + barWidth - 1, boxY));
  EXPECT_FALSE(boxX + barWidth < screen->width && isBoxBackground(boxX + barWidth, boxY));

  const ScreenImage barImage = ToLogicalPixels(
      Crop(*screen, boxX, barY, barWidth, bar::Height * s), s, brokenBlocks);
  EXPECT_EQ(brokenBlocks, 0) << "pixels shown as blocks of more than one colour at scale " << s;
  // "[Kibra]" in the box's 12-pixel font.
  ASSERT_NO_FATAL_FAILURE(ExpectTitleBar(barImage, 0, barWidth / s, 30));
  EXPECT_TRUE(program_->Running()) << program_->Output();
}

// At scale 2 the output is 1600 x 1200 device pixels; --scale 2 over an
// output at 1 draws the bar in 2 x 2 blocks at buffer scale 1, --scale 1
// over one at 2 in single pixels at buffer scale 2.
INSTANTIATE_TEST_SUITE_P(Outputs, waylandKibraOnWeston,
                         testing::Values(OutputCase{"Scale1", 1, 1024, 768},
                                         OutputCase{"Scale2", 2, 800, 600},
                                         OutputCase{"ScaleOption2OverScale1", 1, 1600, 1200,
                                                    {"--scale", "2"}, 2},
                                         OutputCase{"ScaleOption1OverScale2", 2, 800, 600,
                                                    {"--scale", "1"}, 1}),
                         [](const testing::TestParamInfo<OutputCase>& info) {
                           return std::string(info.param.name);
                         });

// Where the sway harness's rule puts the window's content, the client
// area while sway draws the decorations.
constexpr int SwayX = 209, SwayY = 113;

class waylandKibraOwnBarOnSway : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    sway_ = HeadlessSway::Start(why, {});
    if (!sway_) GTEST_SKIP() << "Wayland end-to-end test skipped, sway could not start: " << why;
    // The pointer is there, off the window, before the window comes: sway
    // tells a surface nothing of a pointer that stays put while the
    // surface moves under it.
    ASSERT_TRUE(sway_->MovePointer(Away().x, Away().y)) << "the pointer tool failed";
    std::map<std::string, std::string> environment = sway_->ClientEnvironment();
    for (const auto& [name, value] : environment_) environment[name] = value;
    program_ = ChildProcess::Start({KIBRA_PROGRAM}, environment, MakeTempFile("kibra"));
    ASSERT_TRUE(program_);
    ASSERT_TRUE(WaitForWindow([](const SwayWindow& w) {
      return w.x == SwayX && w.height == ClientHeight;
    })) << "no window of kibra appeared at its place";
    // sway answers the decoration client-side from now on: the window's
    // geometry takes the bar in, its client area where it was.
    ASSERT_TRUE(sway_->Command("[app_id=\"kibra\"] border csd"));
    ASSERT_TRUE(WaitForWindow([](const SwayWindow& w) {
      return w.border == "csd" && w.height == WindowHeight;
    })) << "the window did not take its own bar in; it is " << window_.width << " x "
        << window_.height << " with border " << window_.border;
  }

  void TearDown() override {
    if (program_ && HasFailure()) std::cerr << "kibra's output:\n" << program_->Output() << "\n";
  }

  struct Place {
    int x = 0, y = 0;
  };
  Place Away() const { return {sway_->LayoutWidth() - 44, sway_->LayoutHeight() - 44}; }

  // Waits until sway's tree shows kibra's window as `wanted` says.
  bool WaitForWindow(const std::function<bool(const SwayWindow&)>& wanted) {
    const auto deadline = SteadyClock::now() + WindowTimeout;
    while (SteadyClock::now() < deadline && program_->Running()) {
      if (const std::optional<SwayWindow> window = sway_->Window()) {
        window_ = *window;
        if (window->pid == program_->Pid() && wanted(*window)) return true;
      }
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  // Clicks at (x, y) of the bar, the pointer brought off the window first
  // so that the program has taken the new pointer before the press.
  void ClickOnBar(int x, int y) {
    ASSERT_TRUE(sway_->MovePointer(Away().x, Away().y));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(sway_->MovePointer(window_.x + x, window_.y + y, true));
  }

  // Drags from (x, y) of the layout by (byX, byY) with a second pointing
  // device beside the harness's, which stays off the window: it presses,
  // waits for the program to ask sway for the move, moves and releases.
  void Drag(int x, int y, int byX, int byY) {
    std::optional<ChildProcess> drag = ChildProcess::Start(
        {KIBRA_VIRTUAL_POINTER, std::to_string(x), std::to_string(y),
         std::to_string(sway_->LayoutWidth()), std::to_string(sway_->LayoutHeight()), "drag",
         std::to_string(byX), std::to_string(byY)},
        sway_->ClientEnvironment(), MakeTempFile("drag"));
    ASSERT_TRUE(drag);
    const auto deadline = SteadyClock::now() + 5s;
    while (drag->Output().find("ready") == std::string::npos) {
      ASSERT_TRUE(drag->Running()) << drag->Output();
      ASSERT_LT(SteadyClock::now(), deadline) << "the drag did not finish";
      std::this_thread::sleep_for(10ms);
    }
  }

  std::map<std::string, std::string> environment_;  // added to the program's
  std::unique_ptr<HeadlessSway> sway_;
  std::optional<ChildProcess> program_;  // declared after the compositor: it ends first
  SwayWindow window_;
};

TEST_F(waylandKibraOwnBarOnSway, APressOnTheCloseBoxEndsTheProgramWithStatusZero) {
  const bar::Box close = bar::CloseBox(ClientWidth);
  ASSERT_NO_FATAL_FAILURE(ClickOnBar(close.X + close.Size / 2, close.Y + close.Size / 2));
  const std::optional<ExitStatus> status = program_->WaitFor(5s);
  ASSERT_TRUE(status) << "kibra still runs 5 s after a press on its close box";
  EXPECT_TRUE(status->exited && status->code == 0) << status->Describe();
}

TEST_F(waylandKibraOwnBarOnSway, APressElsewhereOnTheBarLetsTheCompositorDragTheWindow) {
  const int fromX = window_.x, fromY = window_.y;
  constexpr int ByX = 60, ByY = 40;
  ASSERT_NO_FATAL_FAILURE(Drag(fromX + 100, fromY + bar::Height / 2, ByX, ByY));
  EXPECT_TRUE(WaitForWindow([&](const SwayWindow& w) {
    return w.x == fromX + ByX && w.y == fromY + ByY;
  })) << "the window is at " << window_.x << ", " << window_.y << ", from " << fromX << ", "
      << fromY;
  EXPECT_TRUE(program_->Running()) << "a press on the bar's caption ended the program";
}

// The program started with a handler that fails on cue, for its error box.
class waylandKibraBoxBarOnSway : public waylandKibraOwnBarOnSway {
 protected:
  waylandKibraBoxBarOnSway() : trigger_(MakeTempFile("refusal") + ".now") {
    environment_ = {{"LD_PRELOAD", KIBRA_REFUSE_CONVERSION},
                    {"KIBRA_REFUSE_CONVERSION_ONCE", trigger_}};
  }
  ~waylandKibraBoxBarOnSway() override { std::remove(trigger_.c_str()); }

  // The program's view titled `title` as sway's tree holds it, once
  // `wanted` says so.
  std::optional<SwayWindow> WaitForTitled(const std::string& title,
                                          const std::function<bool(const SwayWindow&)>& wanted) {
    const auto deadline = SteadyClock::now() + WindowTimeout;
    while (SteadyClock::now() < deadline && program_->Running()) {
      const std::optional<SwayWindow> view = sway_->WindowTitled(title);
      if (view && view->pid == program_->Pid() && wanted(*view)) return view;
      std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
  }

  // Makes the next tick fail, waits for the box and tells sway to leave
  // its decorations to the program: the box has no app_id, it is found by
  // its title. The box, once it has taken its own bar in, in `own`.
  void RaiseBoxWithOwnBar(std::optional<SwayWindow>& own) {
    std::ofstream(trigger_).put('\n');
    const std::optional<SwayWindow> box =
        WaitForTitled("[Kibra]", [](const SwayWindow& w) { return w.width > 0; });
    ASSERT_TRUE(box) << "no error box appeared";
    ASSERT_TRUE(sway_->Command("[title=\"^\\[Kibra\\]$\"] border csd"));
    own = WaitForTitled("[Kibra]", [&](const SwayWindow& w) {
      return w.border == "csd" && w.height == box->height + bar::Height;
    });
    ASSERT_TRUE(own) << "the box did not take its own bar in";
    EXPECT_EQ(own->width, box->width);
  }

  std::string trigger_;
};

TEST_F(waylandKibraBoxBarOnSway, APressOnTheBoxsCloseBoxClosesTheBoxAndTicksGoOn) {
  std::optional<SwayWindow> own;
  ASSERT_NO_FATAL_FAILURE(RaiseBoxWithOwnBar(own));
  // The box is modal: the window's title, a tick's, stays while it is open.
  ASSERT_TRUE(WaitForWindow([](const SwayWindow&) { return true; }));
  const std::string held = window_.title;

  // The pointer off the box first, so that the program has taken it before
  // the press on the box's close box.
  const bar::Box close = bar::CloseBox(own->width);
  ASSERT_TRUE(sway_->MovePointer(Away().x, Away().y));
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(WaitForWindow([](const SwayWindow&) { return true; }));
  EXPECT_EQ(window_.title, held) << "ticks were handled while the box was open";
  ASSERT_TRUE(sway_->MovePointer(own->x + close.X + close.Size / 2,
                                 own->y + close.Y + close.Size / 2, true));
  const auto deadline = SteadyClock::now() + 5s;
  bool gone = false;
  while (!gone && SteadyClock::now() < deadline) {
    gone = !sway_->WindowTitled("[Kibra]");
    if (!gone) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(gone) << "a press on the box's close box did not close it";
  EXPECT_TRUE(WaitForWindow([&](const SwayWindow& w) { return w.title != held; }))
      << "no ticks after the box was closed: the title is still " << held;
  EXPECT_TRUE(program_->Running()) << "a press on the box's close box ended the program";
}

TEST_F(waylandKibraBoxBarOnSway, APressElsewhereOnTheBoxsBarLetsTheCompositorDragTheBox) {
  std::optional<SwayWindow> own;
  ASSERT_NO_FATAL_FAILURE(RaiseBoxWithOwnBar(own));
  constexpr int ByX = -50, ByY = 30;
  ASSERT_NO_FATAL_FAILURE(Drag(own->x + 100, own->y + bar::Height / 2, ByX, ByY));
  const std::optional<SwayWindow> moved = WaitForTitled("[Kibra]", [&](const SwayWindow& w) {
    return w.x == own->x + ByX && w.y == own->y + ByY;
  });
  const std::optional<SwayWindow> last = sway_->WindowTitled("[Kibra]");
  EXPECT_TRUE(moved) << "the box is at "
                     << (last ? std::to_string(last->x) + ", " + std::to_string(last->y)
                              : std::string("none"))
                     << ", from " << own->x << ", " << own->y;
  EXPECT_TRUE(program_->Running()) << "a press on the box's caption ended the program";
}

}  // namespace
}  // namespace e2e
