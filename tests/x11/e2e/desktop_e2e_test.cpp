// The real kibra binary as a desktop sees it: under a window manager
// (openbox on a private Xvfb display) its window is a fixed dialog with the
// program's icon and names, placed where the program asks; and when the
// pointer cannot be read, its error box with a stop icon, which keeps the
// main window painted and holds the program's handlers until it is closed.

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/display_environment.h"
#include "tests/support/program_readings.h"
#include "tests/support/virtual_display.h"
#include "tests/x11/e2e/window_manager.h"

namespace e2e {

using namespace support;

namespace {

using namespace std::chrono_literals;

constexpr ScreenRect OuterArea{209, 113, 540, 400};  // the frame's corner, the client's size
constexpr auto WindowTimeout = 15s;

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The window class the desktop entry says the program's windows have.
std::optional<std::string> StartupWmClass() {
  std::ifstream entry(KIBRA_DESKTOP_ENTRY);
  std::string line;
  while (std::getline(entry, line)) {
    if (line.rfind("StartupWMClass=", 0) == 0) return line.substr(line.find('=') + 1);
  }
  return std::nullopt;
}

class e2eDesktop : public testing::Test {
 protected:
  void TearDown() override {
    if (program_ && HasFailure()) std::cerr << "kibra's output:\n" << program_->Output() << "\n";
  }

  // A private display, with a second screen where the pointer can go out
  // of the program's reach.
  void StartDisplay(int screens) {
    std::string why;
    display_ = VirtualDisplay::Start(why, 24, screens);
    if (!display_) GTEST_SKIP() << "skipped, no X server could be started: " << why;
    display_->MovePointer(0, 0);
  }
  void StartDisplay(const VirtualDisplayOptions& options) {
    std::string why;
    display_ = VirtualDisplay::Start(why, options);
    if (!display_) GTEST_SKIP() << "skipped, no X server could be started: " << why;
    display_->MovePointer(0, 0);
  }

  void StartWindowManager() {
    std::string why;
    manager_ = WindowManager::Start(*display_, why);
    // openbox is one of the test's tools: its failing to come up is not
    // the program's fault, and is told apart from it.
    if (!manager_) GTEST_SKIP() << "skipped, the window manager did not start: " << why;
  }

  void StartProgram() {
    program_ = ChildProcess::Start({KIBRA_PROGRAM}, ProgramEnvironmentOn(display_->Name()),
                                   MakeTempFile("kibra"));
    ASSERT_TRUE(program_) << "could not start " << KIBRA_PROGRAM;
    window_ = display_->WaitForWindowOf(program_->Pid(), WindowTimeout);
    ASSERT_NE(window_, 0u) << "no window of kibra appeared";
  }

  std::optional<int> Generation() {
    const std::optional<Caption> caption = ReadCaption();
    return caption ? std::optional<int>(caption->generation) : std::nullopt;
  }

  // The error box the next tick opens once the pointer is on the second
  // screen, where the program cannot read it; 0 if none comes within 10 s.
  Window ErrorBoxOfPointerOutOfReach() {
    display_->MovePointerToScreen(1, 100, 100);
    return display_->WaitForWindowOf(program_->Pid(), 10s, window_);
  }

  std::optional<Caption> ReadCaption() {
    const std::optional<std::string> title = display_->Title(window_);
    return title ? ParseCaption(*title) : std::nullopt;
  }

  // The frame's rectangle once the manager has stopped moving it.
  std::optional<ScreenRect> SettledFrame() {
    std::optional<ScreenRect> frame = display_->FrameRectangle(window_);
    for (int tries = 0, still = 0; tries < 40 && still < 5 && frame; ++tries) {
      std::this_thread::sleep_for(50ms);
      const std::optional<ScreenRect> again = display_->FrameRectangle(window_);
      still = again && again->x == frame->x && again->y == frame->y ? still + 1 : 0;
      frame = again;
    }
    return frame;
  }

  std::optional<int> WaitForGeneration(int generation, std::chrono::seconds timeout) {
    const std::optional<Caption> caption =
        support::WaitForGeneration([this] { return ReadCaption(); }, generation, timeout);
    return caption ? std::optional<int>(caption->generation) : std::nullopt;
  }

  std::unique_ptr<VirtualDisplay> display_;
  std::unique_ptr<WindowManager> manager_;  // after the display: it ends first
  std::optional<ChildProcess> program_;     // and the program before it
  Window window_ = 0;
};

TEST_F(e2eDesktop, UnderAWindowManagerTheWindowIsAFixedDialogWithItsIconAndNames) {
  ASSERT_NO_FATAL_FAILURE(StartDisplay(1));
  ASSERT_NO_FATAL_FAILURE(StartWindowManager());
  ASSERT_NO_FATAL_FAILURE(StartProgram());

  // Moved and closed only; a border, a title and a window menu, no boxes
  // to minimise, maximise or resize with.
  const auto motif = display_->NumberProperty(window_, "_MOTIF_WM_HINTS", "_MOTIF_WM_HINTS");
  ASSERT_TRUE(motif && motif->size() >= 3);
  EXPECT_EQ((*motif)[0], 1 | 2) << "flags: functions and decorations";
  EXPECT_EQ((*motif)[1], 4 | 32) << "functions: move, close";
  EXPECT_EQ((*motif)[2], 2 | 8 | 16) << "decorations: border, title, menu";
  // WM_NORMAL_HINTS: flags, x, y, width, height, then the minimum and
  // maximum sizes.
  const auto size = display_->NumberProperty(window_, "WM_NORMAL_HINTS", "WM_SIZE_HINTS");
  ASSERT_TRUE(size && size->size() >= 9);
  EXPECT_EQ(std::vector<long>(size->begin() + 5, size->begin() + 9),
            (std::vector<long>{OuterArea.width, OuterArea.height, OuterArea.width, OuterArea.height}));
  // What the manager made of it: no resizing or maximising.
  const auto allowed = display_->AtomProperty(window_, "_NET_WM_ALLOWED_ACTIONS");
  ASSERT_TRUE(allowed);
  EXPECT_TRUE(Contains(*allowed, "_NET_WM_ACTION_MOVE"));
  EXPECT_TRUE(Contains(*allowed, "_NET_WM_ACTION_CLOSE"));
  for (const char* refused :
       {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
    EXPECT_FALSE(Contains(*allowed, refused)) << refused;
  }

  // The application title names the program in a task bar.
  EXPECT_EQ(display_->TextProperty(window_, "_NET_WM_ICON_NAME", "UTF8_STRING"), "[Kibra]");
  EXPECT_EQ(display_->LegacyText(window_, "WM_ICON_NAME"), "[Kibra]");
  const std::optional<std::string> wmClass = StartupWmClass();
  ASSERT_TRUE(wmClass) << "no StartupWMClass in " << KIBRA_DESKTOP_ENTRY;
  EXPECT_EQ(display_->TextProperty(window_, "WM_CLASS", "STRING"),
            *wmClass + '\0' + *wmClass + '\0');

  // The packaged icon at 16, 32 and 48 pixels: width, height, then A, R, G,
  // B words.
  const auto icon = display_->NumberProperty(window_, "_NET_WM_ICON", "CARDINAL");
  ASSERT_TRUE(icon);
  std::map<long, std::vector<unsigned long>> sizes;
  for (std::size_t at = 0; at + 2 <= icon->size();) {
    const long width = (*icon)[at], height = (*icon)[at + 1];
    ASSERT_EQ(width, height);
    ASSERT_LE(at + 2 + std::size_t(width * height), icon->size());
    sizes[width].assign(icon->begin() + at + 2, icon->begin() + at + 2 + width * height);
    at += 2 + width * height;
  }
  ASSERT_EQ(sizes.size(), 3u);
  ASSERT_TRUE(sizes.contains(16) && sizes.contains(32) && sizes.contains(48));
  const auto pixel = [&](int x, int y) { return sizes[48][y * 48 + x] & 0xFFFFFFFFul; };
  // At 48 pixels one unit of the 16-unit drawing is 3 pixels. Its top edge
  // is opaque black; the first cell (5..7, 2..4) is cyan at 78 % over black;
  // the corner is cut round.
  EXPECT_EQ(pixel(24, 3), 0xFF000000ul);
  const unsigned long cell = pixel(18, 9);
  EXPECT_EQ(cell >> 16, 0xFF00ul) << std::hex << cell;  // opaque, no red
  EXPECT_NEAR(double((cell >> 8) & 0xFF), 0.78 * 255, 6) << std::hex << cell;
  EXPECT_EQ((cell >> 8) & 0xFF, cell & 0xFF) << std::hex << cell;
  EXPECT_LT(pixel(0, 0) >> 24, 0x80ul) << std::hex << pixel(0, 0);

  // The frame's corner where the program put it, the client area its size.
  // The program places the window once it knows the frame: the place is
  // read when it has stopped changing.
  const std::optional<ScreenRect> frame = SettledFrame();
  const std::optional<ScreenRect> client = display_->Rectangle(window_);
  const auto extents = display_->NumberProperty(window_, "_NET_FRAME_EXTENTS", "CARDINAL");
  ASSERT_TRUE(frame && client && extents && extents->size() == 4);
  std::cout << "frame " << frame->width << "x" << frame->height << "+" << frame->x << "+"
            << frame->y << ", client at " << client->x << "," << client->y << "\n";
  EXPECT_EQ(frame->x, OuterArea.x);
  EXPECT_EQ(frame->y, OuterArea.y);
  EXPECT_EQ(client->width, OuterArea.width);
  EXPECT_EQ(client->height, OuterArea.height);
  EXPECT_GT((*extents)[2], 0) << "no title bar: the window is not framed";
  EXPECT_EQ(client->x, OuterArea.x + (*extents)[0]);
  EXPECT_EQ(client->y, OuterArea.y + (*extents)[2]);
}

// At 144 DPI the desktop asks for scale 2, at which the client area
// reaches 226 + 800 = 1026 down: on a screen 1040 high the client area
// would fit and its frame would not, so the window takes 1; on one 1080
// high the whole framed window fits at 2.
struct FittingCase {
  const char* name;
  int screenHeight;
  int scale;
};

void PrintTo(const FittingCase& c, std::ostream* out) { *out << c.name; }

class e2eDesktopAt144Dpi : public e2eDesktop, public testing::WithParamInterface<FittingCase> {};

TEST_P(e2eDesktopAt144Dpi, TheWholeFramedWindowLiesOnTheScreenAtTheLargestScaleThatFits) {
  const FittingCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartDisplay(VirtualDisplayOptions{
      .Depths = {24}, .Arguments = {}, .Width = 1920, .Height = c.screenHeight}));
  display_->SetResources("Xft.dpi:\t144\n");
  ASSERT_NO_FATAL_FAILURE(StartWindowManager());
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  const std::optional<ScreenRect> frame = SettledFrame();
  const std::optional<ScreenRect> client = display_->Rectangle(window_);
  ASSERT_TRUE(frame && client);
  std::cout << "frame " << frame->width << "x" << frame->height << "+" << frame->x << "+"
            << frame->y << " on 1920x" << c.screenHeight << "\n";
  EXPECT_EQ(client->width, OuterArea.width * c.scale);
  EXPECT_EQ(client->height, OuterArea.height * c.scale);
  EXPECT_EQ(frame->x, OuterArea.x * c.scale);
  EXPECT_EQ(frame->y, OuterArea.y * c.scale);
  EXPECT_LE(frame->y + frame->height, c.screenHeight);
}

INSTANTIATE_TEST_SUITE_P(Screens, e2eDesktopAt144Dpi,
                         testing::Values(FittingCase{"Height1040", 1040, 1},
                                         FittingCase{"Height1080", 1080, 2}),
                         [](const testing::TestParamInfo<FittingCase>& info) {
                           return std::string(info.param.name);
                         });

// The box's windows: the text and the button are its children, named as
// they read.
struct ErrorBoxWindows {
  Window box = 0, text = 0, ok = 0;
  std::optional<std::string> textName;
};

ErrorBoxWindows PartsOf(VirtualDisplay& display, Window box) {
  ErrorBoxWindows parts;
  parts.box = box;
  for (const Window child : display.Children(box)) {
    const std::optional<std::string> name = display.Title(child);
    if (name == "OK") {
      parts.ok = child;
    } else if (name) {
      parts.text = child;
      parts.textName = name;
    }
  }
  return parts;
}

// The pixels of the client area outside `covered` (client coordinates)
// that differ between two grabs, and how many of them are not black.
struct Comparison {
  int differing = 0, lit = 0;
};

Comparison CompareOutside(const ScreenImage& a, const ScreenImage& b, const ScreenRect& covered) {
  Comparison result;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (x >= covered.x && x < covered.x + covered.width && y >= covered.y &&
          y < covered.y + covered.height) {
        continue;
      }
      const std::uint8_t* p = a.Pixel(x, y);
      const std::uint8_t* q = b.Pixel(x, y);
      if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) ++result.differing;
      if (p[0] != 0 || p[1] != 0 || p[2] != 0) ++result.lit;
    }
  }
  return result;
}

TEST_F(e2eDesktop, ErrorBoxShowsAStopIconKeepsTheWindowPaintedAndClosesWithEnter) {
  ASSERT_NO_FATAL_FAILURE(StartDisplay(2));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(WaitForGeneration(3, 10s)) << display_->Title(window_).value_or("<none>");

  const Window box = ErrorBoxOfPointerOutOfReach();
  ASSERT_NE(box, 0u) << "no error box appeared";
  EXPECT_EQ(display_->Title(box), "[Kibra]");
  EXPECT_EQ(display_->NumberProperty(box, "WM_TRANSIENT_FOR", "WINDOW"),
            std::vector<long>{static_cast<long>(window_)});
  const ErrorBoxWindows parts = PartsOf(*display_, box);
  EXPECT_EQ(parts.textName, "System Error.  Code: 5.\nThe pointer is on another screen.");
  ASSERT_NE(parts.ok, 0u) << "the box has no OK button";

  // The box is modal: no tick is handled while it is open.
  const std::optional<int> held = Generation();
  ASSERT_TRUE(held);
  std::this_thread::sleep_for(600ms);
  EXPECT_EQ(Generation(), held) << "ticks were handled while the box was open";

  // Its stop icon: a red disc with a white bar across its middle.
  const std::optional<ScreenRect> boxRect = display_->Rectangle(box);
  ASSERT_TRUE(boxRect);
  const std::optional<ScreenImage> shot = display_->Grab(box, boxRect->width, boxRect->height);
  ASSERT_TRUE(shot) << "could not grab the box";
  int red = 0, left = shot->width, top = shot->height, right = -1, bottom = -1;
  for (int y = 0; y < shot->height; ++y) {
    for (int x = 0; x < shot->width; ++x) {
      const std::uint8_t* p = shot->Pixel(x, y);
      if (p[2] < 200 || p[1] > 60 || p[0] > 60) continue;
      ++red;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  std::cout << red << " red pixels in " << left << ".." << right << " x " << top << ".." << bottom
            << " of the " << shot->width << "x" << shot->height << " box\n";
  EXPECT_GT(red, 500);
  EXPECT_NEAR(right - left + 1, 32, 2);
  EXPECT_NEAR(bottom - top + 1, 32, 2);
  if (red > 0) {
    const std::uint8_t* middle = shot->Pixel((left + right) / 2, (top + bottom) / 2);
    EXPECT_TRUE(middle[0] == 255 && middle[1] == 255 && middle[2] == 255)
        << "the middle of the icon is not white";
  }
  // The text is drawn: dark pixels in its window.
  const std::optional<ScreenRect> textRect = display_->Rectangle(parts.text);
  ASSERT_TRUE(textRect);
  const std::optional<ScreenImage> text =
      display_->Grab(parts.text, textRect->width, textRect->height);
  ASSERT_TRUE(text);
  int ink = 0;
  for (std::size_t i = 0; i < text->bytes.size(); i += 4) ink += text->bytes[i + 1] < 100;
  EXPECT_GT(ink, 100) << "the box's text is not drawn";

  // With the box up, the main window is hidden and shown again: it shows
  // its last frame, where the box does not cover it.
  const ScreenRect client = *display_->Rectangle(window_);
  const ScreenRect covered{boxRect->x - client.x, boxRect->y - client.y, boxRect->width,
                           boxRect->height};
  const std::optional<ScreenImage> before = display_->Grab(window_, client.width, client.height);
  ASSERT_TRUE(before);
  display_->Unmap(window_);
  std::this_thread::sleep_for(300ms);
  display_->Map(window_);
  std::this_thread::sleep_for(500ms);
  const std::optional<ScreenImage> after = display_->Grab(window_, client.width, client.height);
  ASSERT_TRUE(after);
  const Comparison comparison = CompareOutside(*after, *before, covered);
  std::cout << comparison.differing << " pixels differ after the window was shown again, "
            << comparison.lit << " are lit\n";
  EXPECT_EQ(comparison.differing, 0) << "the main window was not repainted";
  EXPECT_GT(comparison.lit, 1000) << "the frame shows no cells";

  // Enter closes the box, and the program goes on.
  display_->MovePointerToScreen(0, 0, 0);
  display_->KeyDown(XK_Return);
  display_->KeyUp(XK_Return);
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (display_->Rectangle(box) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_FALSE(display_->Rectangle(box)) << "Enter did not close the box";
  EXPECT_TRUE(WaitForGeneration(*held + 3, 5s)) << "no ticks after the box was closed";
  EXPECT_TRUE(program_->Running());
}

TEST_F(e2eDesktop, ErrorBoxClosesWithEscapeItsCloseBoxAndOk) {
  ASSERT_NO_FATAL_FAILURE(StartDisplay(2));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(WaitForGeneration(2, 10s)) << display_->Title(window_).value_or("<none>");
  // While the pointer stays out of reach, every closed box is followed by
  // the next tick's; clicking OK brings the pointer back.
  display_->MovePointerToScreen(1, 100, 100);
  const std::vector<std::pair<std::string, std::function<void(Window, Window)>>> closers = {
      {"Escape",
       [&](Window, Window) {
         display_->KeyDown(XK_Escape);
         display_->KeyUp(XK_Escape);
       }},
      {"the close box", [&](Window box, Window) { display_->RequestClose(box); }},
      {"another client destroying it",
       [&](Window box, Window) {
         XDestroyWindow(display_->Connection(), box);
         XSync(display_->Connection(), False);
       }},
      {"OK",
       [&](Window, Window ok) {
         const std::optional<ScreenRect> button = display_->Rectangle(ok);
         ASSERT_TRUE(button);
         display_->ClickAt(button->x + button->width / 2, button->y + button->height / 2);
       }},
  };
  for (const auto& [name, close] : closers) {
    SCOPED_TRACE("closed by " + name);
    const Window box = display_->WaitForWindowOf(program_->Pid(), 10s, window_);
    ASSERT_NE(box, 0u) << "no error box appeared";
    const ErrorBoxWindows parts = PartsOf(*display_, box);
    ASSERT_NE(parts.ok, 0u);
    ASSERT_NO_FATAL_FAILURE(close(box, parts.ok));
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (display_->Rectangle(box) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(20ms);
    }
    ASSERT_FALSE(display_->Rectangle(box)) << "the box is still open";
  }
  const std::optional<int> now = Generation();
  ASSERT_TRUE(now);
  EXPECT_TRUE(WaitForGeneration(*now + 3, 5s)) << "no ticks after the last box was closed";
}

TEST_F(e2eDesktop, ASignalEndsTheProgramWithTheErrorBoxUpAsACloseDoes) {
  ASSERT_NO_FATAL_FAILURE(StartDisplay(2));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(WaitForGeneration(2, 10s)) << display_->Title(window_).value_or("<none>");
  const Window box = ErrorBoxOfPointerOutOfReach();
  ASSERT_NE(box, 0u) << "no error box appeared";
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    if (signal == SIGINT) {
      // Again with a new program and box.
      program_.reset();
      display_->MovePointerToScreen(0, 0, 0);
      ASSERT_NO_FATAL_FAILURE(StartProgram());
      ASSERT_TRUE(WaitForGeneration(2, 10s));
      ASSERT_NE(ErrorBoxOfPointerOutOfReach(), 0u);
    }
    program_->Signal(signal);
    const std::optional<ExitStatus> status = program_->WaitFor(5s);
    ASSERT_TRUE(status) << "kibra still runs 5 s after the signal, its box up";
    EXPECT_TRUE(status->exited) << status->Describe();
    EXPECT_EQ(status->code, 0) << status->Describe();
  }
}

}  // namespace
}  // namespace e2e
