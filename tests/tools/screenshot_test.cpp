// kibra_screenshot on a private Xvfb: windows of our own, drawn in known
// colours, saved as PNG files and read back by zlib; at 24 bits a pixel and
// at 16, whose channels of 5 and 6 bits are widened to 8. And its failures:
// no such window, no display, a bad command line.

// GoogleTest before X11, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on

#include <bit>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/virtual_display.h"
#include "tests/tools/png_reader.h"

using namespace std::chrono_literals;

namespace {

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// What a pattern's pixel reads as at `depth` bits: 8 bits a channel at 24;
// at 16, 5, 6 and 5 bits, each widened by repeating its bits.
Rgb AsStored(Rgb colour, int depth) {
  if (depth == 24) return colour;
  auto widen = [](std::uint8_t value, int bits) {
    const unsigned kept = value >> (8 - bits);
    return static_cast<std::uint8_t>((kept << (8 - bits)) | (kept >> (2 * bits - 8)));
  };
  return {widen(colour.r, 5), widen(colour.g, 6), widen(colour.b, 5)};
}

// Four quarters of their own colours and a last column of another, so that
// a row read one pixel off or with the wrong stride shows.
Rgb PatternAt(int x, int y, int width, int height) {
  if (x == width - 1) return {0xFF, 0xFF, 0xFF};
  if (y < height / 2) return x < width / 2 ? Rgb{0xFF, 0x00, 0x00} : Rgb{0x00, 0xC0, 0xC0};
  return x < width / 2 ? Rgb{0x10, 0x80, 0x40} : Rgb{0x00, 0x00, 0x00};
}

class e2eScreenshot : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    std::string why;
    support::VirtualDisplayOptions options;
    options.Depths = {GetParam()};
    display_ = support::VirtualDisplay::Start(why, options);
    if (!display_) GTEST_SKIP() << "skipped, no X server could be started: " << why;
  }

  // A mapped window of class `windowClass`, drawn with the pattern; inside
  // a bare parent window at (20, 10) when `framed`, as a window manager's
  // frame holds one.
  Window ShowPattern(const std::string& windowClass, int width, int height, bool framed) {
    Display* x = display_->Connection();
    const int screen = DefaultScreen(x);
    Window parent = RootWindow(x, screen);
    if (framed) {
      parent = XCreateSimpleWindow(x, parent, 100, 80, width + 40, height + 30, 0, 0, 0);
      XMapWindow(x, parent);
    }
    const Window window =
        XCreateSimpleWindow(x, parent, framed ? 20 : 150, framed ? 10 : 90, width, height, 0, 0, 0);
    XClassHint hint{const_cast<char*>(windowClass.c_str()), const_cast<char*>("Pattern")};
    XSetClassHint(x, window, &hint);
    XMapWindow(x, window);
    XSync(x, False);
    Visual* visual = DefaultVisual(x, screen);
    GC gc = XCreateGC(x, window, 0, nullptr);
    unsigned long foreground = ~0ul;
    for (int y = 0; y < height; ++y)
      for (int column = 0; column < width; ++column) {
        const Rgb c = PatternAt(column, y, width, height);
        auto place = [](unsigned value, unsigned long mask) {
          const int bits = std::popcount(mask);
          return (static_cast<unsigned long>(value) >> (8 - bits)) << std::countr_zero(mask);
        };
        const unsigned long pixel = place(c.r, visual->red_mask) |
                                    place(c.g, visual->green_mask) | place(c.b, visual->blue_mask);
        if (pixel != foreground) XSetForeground(x, gc, foreground = pixel);
        XDrawPoint(x, window, gc, column, y);
      }
    XFreeGC(x, gc);
    XSync(x, False);
    return window;
  }

  // Runs the tool with `arguments` on this display (or none: DISPLAY
  // unset); its status and output.
  support::ExitStatus RunTool(const std::vector<std::string>& arguments, std::string& output,
                          bool withDisplay = true) {
    std::vector<std::string> argv{KIBRA_SCREENSHOT};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto env = support::CurrentEnvironment();
    env.erase("DISPLAY");
    if (withDisplay) env["DISPLAY"] = display_->Name();
    auto tool = support::ChildProcess::Start(argv, env, support::MakeTempFile("screenshot-output"));
    EXPECT_TRUE(tool);
    if (!tool) return {};
    const auto status = tool->WaitFor(20s);
    EXPECT_TRUE(status) << "kibra_screenshot did not end";
    output = tool->Output();
    return status.value_or(support::ExitStatus{});
  }

  std::unique_ptr<support::VirtualDisplay> display_;
};

TEST_P(e2eScreenshot, SavesTheWindowsPixelsExactly) {
  const int depth = GetParam();
  // With --frame the picture is the frame's, the window at (20, 10) in it
  // and the rest the frame's black.
  struct Case {
    const char* name;
    int width, height;
    bool framed, withFrame;
  };
  for (const Case c : {Case{"alone", 61, 37, false, false}, Case{"alone-frame", 30, 20, false, true},
                       Case{"framed", 540, 400, true, false},
                       Case{"framed-frame", 540, 400, true, true}}) {
    SCOPED_TRACE(c.name);
    const std::string windowClass = std::string("pattern-") + c.name;
    ShowPattern(windowClass, c.width, c.height, c.framed);
    const std::string file = support::MakeTempFile("shot") + ".png";
    std::vector<std::string> arguments{"--class", windowClass, file};
    if (c.withFrame) arguments.insert(arguments.begin(), "--frame");
    const int left = c.framed && c.withFrame ? 20 : 0, top = c.framed && c.withFrame ? 10 : 0;
    const int width = c.width + 2 * left, height = c.height + 3 * top;
    std::string output;
    const auto status = RunTool(arguments, output);
    ASSERT_TRUE(status.exited && status.code == 0) << status.Describe() << ": " << output;

    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::string why;
    const auto png = png_test::DecodePng(bytes, why);
    ASSERT_TRUE(png) << why;
    ASSERT_EQ(png->width, width);
    ASSERT_EQ(png->height, height);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = &png->rgb[(std::size_t(y) * width + x) * 3];
        const bool inside = x >= left && x < left + c.width && y >= top && y < top + c.height;
        const Rgb want =
            inside ? AsStored(PatternAt(x - left, y - top, c.width, c.height), depth) : Rgb{0, 0, 0};
        if (Rgb{p[0], p[1], p[2]} != want && wrong++ < 3)
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(p[0]) << ", "
                        << int(p[1]) << ", " << int(p[2]) << "; want " << int(want.r) << ", "
                        << int(want.g) << ", " << int(want.b);
      }
    EXPECT_EQ(wrong, 0) << "pixels that differ";
  }
}

TEST_P(e2eScreenshot, SaysWhyWhenItCannot) {
  if (GetParam() != 24) GTEST_SKIP() << "the failures do not depend on the depth";
  const std::string file = support::MakeTempFile("none") + ".png";
  struct Case {
    std::vector<std::string> arguments;
    bool withDisplay;
    int status;
    const char* says;
  };
  const std::vector<Case> cases{
      {{"--class", "nowhere", file}, true, 1, "no window of class \"nowhere\" is shown"},
      {{file}, false, 1, "cannot open the display"},
      {{}, true, 2, "usage: kibra_screenshot"},
      {{"--class"}, true, 2, "usage: kibra_screenshot"},
      {{file, file}, true, 2, "usage: kibra_screenshot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    std::string output;
    const auto status = RunTool(c.arguments, output, c.withDisplay);
    EXPECT_TRUE(status.exited && status.code == c.status) << status.Describe();
    EXPECT_NE(output.find(c.says), std::string::npos) << output;
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, e2eScreenshot, testing::Values(24, 16),
                         [](const auto& info) { return std::to_string(info.param) + "bits"; });

}  // namespace
