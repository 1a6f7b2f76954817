// The Win32 backend with real windows, timers and message boxes, on a
// desktop of the tests' own that no one sees: no display is needed, under
// Wine neither.

#include "platform/win32/win32_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/bgrx_image.h"
#include "platform/core/coordinate_spaces.h"
#include "platform/core/scale.h"
#include "platform/core/host_clock.h"
#include "platform/core/services.h"
#include "platform/memory/memory_backend.h"
#include "platform/win32/testing/error_box_closer.h"
#include "platform/win32/testing/invisible_desktop.h"
#include "platform/win32/testing/win32_probes.h"
#include "platform/win32/win32_error.h"
#include "tests/support/backend_test_support.h"

namespace platform {
namespace {

class InvisibleDesktop : public ::testing::Environment {
 public:
  void SetUp() override { win32_test::MoveToInvisibleDesktop(); }
};
[[maybe_unused]] const auto* const invisibleDesktop =
    ::testing::AddGlobalTestEnvironment(new InvisibleDesktop);


// Hands out everything already made, so that what a test posts next comes
// first: the repaint of a new window, for one.
void DrainEvents(Backend& backend) {
  while (backend.PollEvent()) {
  }
}

TEST(Win32Backend, OpensTheWindowWhereAndAsLargeAsDescribedWithAFixedDialogFrame) {
  Win32Backend backend;
  std::unique_ptr<NativeWindow> window = backend.CreateMainWindow(MainWindowDescription());
  const Rect outer = window->OuterRect();
  const Rect client = win32_test::ClientRectOnScreen(backend);
  EXPECT_EQ(outer.Left, 209);
  EXPECT_EQ(outer.Top, 113);
  EXPECT_EQ(client.Right - client.Left, 540);
  EXPECT_EQ(client.Bottom - client.Top, 400);
  // A dialog frame is as thick left, right and below; the title bar is above.
  const std::int32_t border = client.Left - outer.Left;
  EXPECT_GT(border, 0);
  EXPECT_EQ(outer.Right - client.Right, border);
  EXPECT_EQ(outer.Bottom - client.Bottom, border);
  EXPECT_GT(client.Top - outer.Top, border);

  EXPECT_EQ(win32_test::ShownTitle(backend), L"\u30B9\u30B3\u30A2");
  EXPECT_EQ(win32_test::CaptureClient(backend), std::vector<std::uint8_t>(540 * 400 * 4, 0));
  window.reset();
  EXPECT_THROW(win32_test::CaptureClient(backend), PlatformError);
}

TEST(Win32Backend, CopiesFramesIntoThePictureAndRepaintsFromIt) {
  Win32Backend backend;
  const std::unique_ptr<NativeWindow> window = backend.CreateMainWindow(MainWindowDescription());
  const std::vector<std::uint8_t> expected = CopyOversizedPattern(*window);
  EXPECT_TRUE(win32_test::CaptureClient(backend) == expected)
      << "the window does not hold the frame";

  // Two exposures before the loop runs are one repaint.
  DrainEvents(backend);
  win32_test::InvalidateClient(backend);
  win32_test::InvalidateClient(backend);
  EXPECT_EQ(backend.WaitEvent().What, Event::Kind::Paint);
  EXPECT_FALSE(backend.PollEvent().has_value());
  EXPECT_TRUE(win32_test::CaptureClient(backend) == expected) << "a repaint changed the picture";
}

// The colours of a picture, its never-shown fourth bytes left out.
std::vector<std::uint8_t> ColoursOf(const std::vector<std::uint8_t>& picture) {
  std::vector<std::uint8_t> colours;
  for (std::size_t at = 0; at + 4 <= picture.size(); at += 4) {
    colours.insert(colours.end(), picture.begin() + at, picture.begin() + at + 3);
  }
  return colours;
}

// One pattern frame, wider and higher than the client area as the form's
// back buffer is, both in pixels the backend lends and on the heap: what is
// copied from the first is expected as the copy from the second.
struct LentPattern {
  static constexpr std::int32_t Width = 600;
  static constexpr std::int32_t Height = 450;
  std::unique_ptr<PixelStorage> lent;
  std::vector<std::uint8_t> frame = PatternFrame(Width, Height, 0xAB);

  explicit LentPattern(Win32Backend& backend) : lent(backend.LendPixels(Width, Height)) {
    if (!lent) return;
    lent->AwaitWritable();
    std::copy(frame.begin(), frame.end(), lent->Data());
  }
  BitmapHandle FromLent() const {
    return {lent->Data(), Width, Height, 4 * Width, PixelFormat::pf32bit, nullptr, lent.get()};
  }
  BitmapHandle FromHeap() const {
    return {frame.data(), Width, Height, 4 * Width, PixelFormat::pf32bit};
  }
};

TEST(Win32Backend, LendsDibSectionsThatFramesAreCopiedFromAsTheyAreClipped) {
  Win32Backend backend;
  const std::unique_ptr<NativeWindow> window = backend.CreateMainWindow(MainWindowDescription());
  const LentPattern pattern(backend);
  ASSERT_NE(pattern.lent, nullptr);
  const BitmapHandle fromLent = pattern.FromLent();
  const BitmapHandle fromHeap = pattern.FromHeap();
  constexpr std::int32_t width = LentPattern::Width;
  constexpr std::int32_t height = LentPattern::Height;

  struct Copy {
    std::int32_t x, y, width, height, sourceX, sourceY;
  };
  const Copy copies[] = {
      {0, 0, width, height, 0, 0},      // larger than the client area
      {-10, 390, 100, 30, 5, 7},        // over the left and bottom edges
      {530, -3, 40, 40, 590, 440},      // over the right and top, and the source's corner
      {100, 100, 0, 10, 0, 0},          // nothing
      {17, 23, 50, 60, -20, -30},       // from before the source's start
  };
  std::vector<std::uint8_t> expected(540 * 400 * 4, 0);
  for (const Copy& c : copies) {
    SCOPED_TRACE("copy to (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
    window->CopyToClient(c.x, c.y, c.width, c.height, fromLent, c.sourceX, c.sourceY);
    CopyIntoBgrx(BgrxView{expected.data(), 540, 400}, c.x, c.y, c.width, c.height, fromHeap,
                 c.sourceX, c.sourceY);
    EXPECT_TRUE(ColoursOf(win32_test::CaptureClient(backend)) == ColoursOf(expected));
  }
  EXPECT_EQ(backend.LendPixels(0, 5), nullptr);
}

// How many device pixels of a picture shown at `scale` differ in colour
// from the logical pixel whose block they lie in; the picture must be
// S times `logical` (rows of 4 * logicalWidth bytes) each way.
int PixelsOffTheirBlock(const std::vector<std::uint8_t>& picture,
                        const std::vector<std::uint8_t>& logical, std::int32_t logicalWidth,
                        std::int32_t logicalHeight, Scale scale) {
  const std::int32_t width = logicalWidth * scale.Factor;
  const std::int32_t height = logicalHeight * scale.Factor;
  if (picture.size() != std::size_t{4} * width * height) return -1;
  int off = 0;
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint8_t* shown = &picture[(std::size_t(y) * width + x) * 4];
      const std::uint8_t* meant = &logical[(std::size_t(y / scale.Factor) * logicalWidth +
                                            std::size_t(x / scale.Factor)) * 4];
      if (!std::equal(shown, shown + 3, meant)) ++off;
    }
  }
  return off;
}


TEST(Win32Backend, ShowsTheWindowAtTheScaleAskedForAndSpeaksInLogicalPixels) {
  for (const std::int32_t factor : {2, 3}) {
    SCOPED_TRACE("scale " + std::to_string(factor));
    const Scale scale{factor};
    Win32Backend backend(scale);
    const std::unique_ptr<NativeWindow> window =
        backend.CreateMainWindow(MainWindowDescription());
    EXPECT_EQ(win32_test::MainWindowScale(backend), scale);
    const Rect client = win32_test::ClientRectOnScreen(backend);
    const Rect outer = win32_test::OuterRectOnScreen(backend);
    EXPECT_EQ(client.Right - client.Left, 540 * factor);
    EXPECT_EQ(client.Bottom - client.Top, 400 * factor);
    EXPECT_EQ(outer.Left, 209 * factor);
    EXPECT_EQ(outer.Top, 113 * factor);
    EXPECT_EQ(window->OuterRect(),
              ToLogical(ScreenRect{outer.Left, outer.Top, outer.Right, outer.Bottom}, scale));
    EXPECT_EQ(window->OuterRect().Left, 209);
    EXPECT_EQ(window->OuterRect().Top, 113);

    // Lent pixels and the program's own, clipped on the way, each pixel an
    // S x S block of its colour.
    const LentPattern pattern(backend);
    ASSERT_NE(pattern.lent, nullptr);
    const BitmapHandle fromLent = pattern.FromLent();
    const BitmapHandle fromHeap = pattern.FromHeap();
    std::vector<std::uint8_t> expected(540 * 400 * 4, 0);
    window->CopyToClient(-10, 390, 100, 30, fromLent, 5, 7);
    CopyIntoBgrx(BgrxView{expected.data(), 540, 400}, -10, 390, 100, 30, fromHeap, 5, 7);
    window->CopyToClient(17, 23, 300, 200, fromHeap, 101, 33);
    CopyIntoBgrx(BgrxView{expected.data(), 540, 400}, 17, 23, 300, 200, fromHeap, 101, 33);
    EXPECT_EQ(PixelsOffTheirBlock(win32_test::CaptureClient(backend), expected, 540, 400, scale), 0);
    DrainEvents(backend);
    win32_test::InvalidateClient(backend);
    EXPECT_EQ(backend.WaitEvent().What, Event::Kind::Paint);
    EXPECT_EQ(PixelsOffTheirBlock(win32_test::CaptureClient(backend), expected, 540, 400, scale), 0)
        << "a repaint changed the picture";

    // A press anywhere in a logical pixel's block is at that pixel: odd
    // coordinates, so that a slip of one either way shows.
    const Point logical[] = {{0, 0}, {135, 101}, {539, 399}};
    for (const Point at : logical) {
      for (const std::int32_t inside : {0, factor - 1}) {
        win32_test::PostButtonDown(backend, MouseButton::mbLeft,
                                   {at.X * factor + inside, at.Y * factor + inside}, 0);
        const Event event = backend.WaitEvent();
        EXPECT_EQ(event.What, Event::Kind::MouseDown);
        EXPECT_EQ(event.Position, at) << "device pixel " << inside << " into the block";
      }
    }
  }
}

// Without a display, Wine's one monitor is 1024 x 768, its work area all
// of it: no scale above 1 leaves room for a 540 x 400 client area and its
// frame, so a new density's scale is lowered to 1 (the scale taken where
// there is room, and the picture re-made at it, are tested on a display:
// tests/windows/form1_on_display_test.cpp).
TEST(Win32Backend, TakesTheNewMonitorsScaleAndThePlaceWindowsSuggestsWhenTheDpiChanges) {
  struct Case {
    const char* what;
    ScaleRequest requested;
    int dpi;
    std::int32_t shownScale;
  };
  const Case cases[] = {
      {"twice the density, lowered to fit", std::nullopt, 192, 1},
      {"one and a half times, lowered to fit", std::nullopt, 144, 1},
      {"three times, lowered to fit", std::nullopt, 288, 1},
      {"the density it started at", std::nullopt, 96, 1},
      {"a scale asked for stays", Scale{1}, 192, 1},
      {"a scale asked for stays, above 1, with no room for it", Scale{3}, 96, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Win32Backend backend(c.requested);
    const std::unique_ptr<NativeWindow> window =
        backend.CreateMainWindow(MainWindowDescription());
    const std::vector<std::uint8_t> logical = CopyOversizedPattern(*window);
    const Rect suggested{301, 157, 301 + 700, 157 + 500};
    ASSERT_EQ(win32_test::MainWindowWorkArea(backend), (Rect{0, 0, 1024, 768}))
        << "Wine's monitor without a display is not the one this test is written for";
    win32_test::SendDpiChanged(backend, c.dpi, suggested);
    const Scale scale{c.shownScale};
    EXPECT_EQ(win32_test::MainWindowScale(backend), scale);
    const Rect client = win32_test::ClientRectOnScreen(backend);
    EXPECT_EQ(client.Right - client.Left, 540 * c.shownScale);
    EXPECT_EQ(client.Bottom - client.Top, 400 * c.shownScale);
    const Rect outer = win32_test::OuterRectOnScreen(backend);
    EXPECT_EQ(outer.Left, suggested.Left);
    EXPECT_EQ(outer.Top, suggested.Top);
    EXPECT_EQ(window->OuterRect(),
              ToLogical(ScreenRect{outer.Left, outer.Top, outer.Right, outer.Bottom}, scale));
    EXPECT_EQ(PixelsOffTheirBlock(win32_test::CaptureClient(backend), logical, 540, 400, scale), 0)
        << "the picture was not re-made at the new scale";
    DrainEvents(backend);
    win32_test::PostButtonDown(backend, MouseButton::mbLeft,
                               {135 * c.shownScale + c.shownScale - 1, 101 * c.shownScale}, 0);
    EXPECT_EQ(backend.WaitEvent().Position, (Point{135, 101}));
  }
}

TEST(Win32Backend, TitlesKeepTheirJapaneseTextOnAnySystem) {
  struct Case {
    const char* what;
    std::string cp932;
    std::wstring shown;
  };
  const Case cases[] = {
      {"the tick's caption",
       "[Vornet] ver 1.1     [\x83\x58\x83\x52\x83\x41:1234p]        "
       "\x83\x76\x83\x8C\x83\x43\x8E\x9E\x8A\xD4\x81\x46" "56:7\x8E\x9E\x8A\xD4",
       L"[Vornet] ver 1.1     [\u30B9\u30B3\u30A2:1234p]        "
       L"\u30D7\u30EC\u30A4\u6642\u9593\uFF1A56:7\u6642\u9593"},
      {"wave dash as code page 932 reads it", "\x81\x60", L"\uFF5E"},
      {"NEC circled digit one", "\x87\x40", L"\u2460"},
      {"a byte that starts no character", "a\xA0z", L"a\uFFFDz"},
      {"the first title", "Form1", L"Form1"},
  };
  Win32Backend backend;
  const std::unique_ptr<NativeWindow> window = backend.CreateMainWindow(MainWindowDescription());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window->SetTitle(c.cp932);
    EXPECT_EQ(win32_test::ShownTitle(backend), c.shown);
  }
  backend.SetApplicationTitle("[Kibra]");
  EXPECT_EQ(win32_test::ApplicationWindowTitle(backend), L"[Kibra]");
}

TEST(Win32Backend, ButtonPressesOfEveryButtonCharactersAndTheCloseBoxBecomeEvents) {
  Win32Backend backend;
  const std::unique_ptr<NativeWindow> window = backend.CreateMainWindow(MainWindowDescription());
  DrainEvents(backend);

  struct Press {
    MouseButton button;
    Point at;
    ShiftState shift;
  };
  const Press presses[] = {
      {MouseButton::mbLeft, {0, 0}, 0},
      {MouseButton::mbRight, {539, 399}, ssShift},
      {MouseButton::mbMiddle, {17, 300}, ssCtrl},
      {MouseButton::mbOther, {270, 5}, ssShift | ssCtrl},
  };
  for (const Press& press : presses) {
    SCOPED_TRACE("button " + std::to_string(static_cast<int>(press.button)));
    win32_test::PostButtonDown(backend, press.button, press.at, press.shift);
    const Event event = backend.WaitEvent();
    EXPECT_EQ(event.What, Event::Kind::MouseDown);
    EXPECT_EQ(event.Button, press.button);
    EXPECT_EQ(event.Position, press.at);
    EXPECT_EQ(event.Shift, press.shift);
  }

  struct Typed {
    const char* what;
    std::wstring units;
    std::string narrow;
  };
  const Typed typed[] = {
      {"space", L" ", " "},
      {"a katakana letter, as its two code-page-932 bytes", L"\u30B9", "\x83\x58"},
      {"a half-width katakana letter, one byte", L"\uFF71", "\xB1"},
      {"a letter code page 932 lacks", L"\u00E9", "?"},
      {"a character beyond the basic plane, in two halves", L"\xD83D\xDE00", "?"},
  };
  for (const bool repeated : {false, true}) {
    for (const Typed& t : typed) {
      SCOPED_TRACE(std::string(t.what) + (repeated ? ", the key held down" : ""));
      for (const wchar_t unit : t.units) win32_test::PostCharacter(backend, unit, repeated);
      for (const char expected : t.narrow) {
        const Event event = backend.WaitEvent();
        EXPECT_EQ(event.What, Event::Kind::Char);
        EXPECT_EQ(event.Character, expected);
      }
    }
  }
  EXPECT_FALSE(backend.PollEvent().has_value());

  win32_test::PostCloseRequest(backend);
  EXPECT_EQ(backend.WaitEvent().What, Event::Kind::Close);
}

TEST(Win32Backend, TicksArriveThroughTheQueueAndStopWithTheirTimer) {
  Win32Backend backend;
  const std::unique_ptr<NativeWindow> window = backend.CreateMainWindow(MainWindowDescription());
  const int id = backend.StartTimer(10);
  EXPECT_NE(id, 0);
  EXPECT_EQ(NextOfKind(backend, Event::Kind::Timer).TimerId, id);
  EXPECT_EQ(NextOfKind(backend, Event::Kind::Timer).TimerId, id);
  const int other = backend.StartTimer(10);
  EXPECT_NE(other, id);
  backend.StopTimer(id);
  // Ticks of the other timer keep coming, and none of the stopped one.
  for (int tick = 0; tick < 3; ++tick) {
    EXPECT_EQ(NextOfKind(backend, Event::Kind::Timer).TimerId, other);
  }
}

TEST(Win32Backend, KeepsItsWindowClassNameFromRunToRun) {
  Win32Backend backend;
  const std::unique_ptr<NativeWindow> window = backend.CreateMainWindow(MainWindowDescription());
  EXPECT_EQ(win32_test::MainWindowClassName(backend), L"kibra.Form");
  // A second backend beside the first shares the class.
  Win32Backend second;
  const std::unique_ptr<NativeWindow> other = second.CreateMainWindow(MainWindowDescription());
  EXPECT_EQ(win32_test::MainWindowClassName(second), L"kibra.Form");
}

TEST(Win32Backend, ClockIsUtcAndColoursAreTheSystems) {
  Win32Backend backend;
  const auto millisecondsOf = [](SystemTime t) {
    return ((t.Hour * 60 + t.Minute) * 60 + t.Second) * 1000 + t.Milliseconds;
  };
  const int day = 24 * 60 * 60 * 1000;
  const int apart = (millisecondsOf(HostUtcTimeOfDay()) - millisecondsOf(backend.Now()) + day) % day;
  EXPECT_TRUE(apart < 5000 || apart > day - 5000) << apart << " ms from the host's UTC clock";
  for (int index = 0; index <= 30; ++index) {
    EXPECT_EQ(backend.SysColor(index) & 0xFF000000, 0) << "system colour " << index;
  }
  EXPECT_NE(backend.SysColor(COLOR_WINDOWTEXT), backend.SysColor(COLOR_WINDOW))
      << "window text would not show on a window";
}

TEST(Win32SystemErrors, ReadAsWindowsTextWithoutItsLineEnd) {
  const std::string denied = SystemErrorText(5);
  const std::string invalid = SystemErrorText(87);
  for (const std::string& text : {denied, invalid}) {
    SCOPED_TRACE(text);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_NE(text.back(), ' ');
  }
  EXPECT_NE(denied, invalid);
  EXPECT_EQ(SystemErrorText(0x2FFFFFFF), "Unknown error 805306367");
}

// The whole loop: creation, ticks through the message loop, an error box
// that is read back and closed through its OK button, and the close box.
class CountingForm : public Form {
 public:
  CountingForm() : Form(MainWindowDescription()), Timer1(*this) {
    Timer1.SetInterval(10);
    OnCreate = [this] { created = true; };
    Timer1.OnTimer = [this] {
      ++ticks;
      if (ticks == 1) throw PlatformError(5, "Access is denied");
      if (ticks == 3) {
        win32_test::PostCloseRequest(static_cast<Win32Backend&>(Application().GetBackend()));
      }
    };
  }
  TTimer Timer1;
  bool created = false;
  int ticks = 0;
};

TEST(Win32Backend, RunsTheMessageLoopUntilTheWindowClosesAndShowsTheErrorBox) {
  const win32_test::ErrorBoxCloser errorBoxes;
  Application().Initialize(std::make_unique<Win32Backend>());
  Application().SetTitle("[Kibra]");
  std::unique_ptr<CountingForm> form;
  Application().CreateForm(form);
  Application().Run();
  EXPECT_TRUE(form->created);
  EXPECT_EQ(form->ticks, 3);
  ASSERT_EQ(errorBoxes.ClosedErrorBoxes().size(), 1u);
  const win32_test::ShownErrorBox& box = errorBoxes.ClosedErrorBoxes().front();
  EXPECT_EQ(box.Title, L"[Kibra]");
  EXPECT_EQ(box.Text, L"System Error.  Code: 5.\r\nAccess is denied.");
  EXPECT_TRUE(box.StopIcon);
  EXPECT_EQ(box.VisibleButtons, 1);
  EXPECT_TRUE(box.HasOkButton);
  form.reset();
  UseMemoryBackend();  // the application lets go of the backend
}


// Ticks while Windows runs a loop of its own on the window: the first tick
// starts it (a move, or the window menu); inside it one tick may fail and
// show the error box, and a later one ends the loop; the first tick after
// it closes the window.
class MovedForm : public Form {
 public:
  MovedForm() : Form(MainWindowDescription()), Timer1(*this) {
    Timer1.SetInterval(10);
    Timer1.OnTimer = [this] { Tick(); };
  }
  TTimer Timer1;
  int ticks = 0;
  int ticksInOwnLoop = 0;
  win32_test::OwnLoop loop = win32_test::OwnLoop::Move;
  bool failInLoop = true;
  int reentered = 0;
  int ticksWhileErrorBoxOpen = 0;
  const win32_test::ErrorBoxCloser* errorBoxes = nullptr;

 private:
  void Tick() {
    if (running_) ++reentered;
    if (failed_ && errorBoxes->ClosedErrorBoxes().empty()) ++ticksWhileErrorBoxOpen;
    struct Running {
      bool& flag;
      explicit Running(bool& f) : flag(f) { flag = true; }
      ~Running() { flag = false; }
    } running(running_);
    auto& backend = static_cast<Win32Backend&>(Application().GetBackend());
    ++ticks;
    if (!win32_test::InWindowsOwnLoop(backend)) {
      if (ticks == 1) {
        win32_test::PostStartOwnLoop(backend, loop, 3000);
      } else if (!closing_) {
        closing_ = true;
        win32_test::PostCloseRequest(backend);
      }
      return;
    }
    ++ticksInOwnLoop;
    if (ticksInOwnLoop == 2 && failInLoop) {
      failed_ = true;
      throw PlatformError(5, "Access is denied");
    }
    if (ticksInOwnLoop == 4) win32_test::PostEndOwnLoop(backend);
  }
  bool running_ = false;
  bool failed_ = false;
  bool closing_ = false;
};

TEST(Win32Backend, HandsTicksToTheProgramInsideWindowsOwnLoopsOneAtATime) {
  for (const win32_test::OwnLoop loop : {win32_test::OwnLoop::Move, win32_test::OwnLoop::WindowMenu}) {
    SCOPED_TRACE(loop == win32_test::OwnLoop::Move ? "moving the window" : "the window menu");
    // Open for many intervals of the timer: ticks fall due meanwhile.
    const win32_test::ErrorBoxCloser errorBoxes(200);
    auto backend = std::make_unique<Win32Backend>();
    backend->SetHandlerInOwnLoops([] { Application().ProcessMessages(); });
    Application().Initialize(std::move(backend));
    std::unique_ptr<MovedForm> form;
    Application().CreateForm(form);
    form->loop = loop;
    // The error box's window would close the window menu, as on Windows.
    form->failInLoop = loop == win32_test::OwnLoop::Move;
    form->errorBoxes = &errorBoxes;  // before the first tick is handled
    Application().Run();
    EXPECT_GE(form->ticksInOwnLoop, 4) << "the ticks waited for the loop to end";
    EXPECT_EQ(form->reentered, 0);
    EXPECT_EQ(form->ticksWhileErrorBoxOpen, 0);
    EXPECT_EQ(errorBoxes.ClosedErrorBoxes().size(), form->failInLoop ? 1u : 0u);
    form.reset();
    UseMemoryBackend();
  }
}

}  // namespace
}  // namespace platform
