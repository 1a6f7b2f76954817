// The X11 backend's window at a whole-number scale, on a private Xvfb
// display in the test's own process: the scale it takes from the request,
// GDK_SCALE and the screen's resources; its place and size S times the
// program's while the program reads its own; its frames enlarged, every
// pixel an S x S block, however they are put; and the pointer and clicks
// anywhere in a pixel's block read as that pixel.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/services.h"
#include "platform/x11/testing/x11_probe.h"
#include "platform/x11/x11_backend.h"
#include "tests/platform/x11/x11_window_fixture.h"
#include "tests/support/backend_test_support.h"
#include "tests/support/display_environment.h"
#include "tests/support/virtual_display.h"
// After GoogleTest, which has names Xlib defines as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform {
namespace {

using namespace std::chrono_literals;

// A picture of width x height logical pixels (B, G, R, X rows) as a window
// at `scale` shows it: each pixel an S x S block.
std::vector<std::uint8_t> Enlarged(const std::vector<std::uint8_t>& logical, int width,
                                   int height, int scale) {
  std::vector<std::uint8_t> device(logical.size() * scale * scale);
  for (int y = 0; y < height * scale; ++y) {
    for (int x = 0; x < width * scale; ++x) {
      const std::uint8_t* from = &logical[(std::size_t(y / scale) * width + x / scale) * 4];
      std::copy(from, from + 4, &device[(std::size_t(y) * width * scale + x) * 4]);
    }
  }
  return device;
}

std::string Text(Point point) { return std::to_string(point.X) + "," + std::to_string(point.Y); }

class X11ScaleTest : public X11WindowTest {
 protected:
  void StartDisplay(std::vector<std::string> arguments) {
    // Room for the window at scale 3: 3 x (209 + 540) by 3 x (113 + 400).
    X11WindowTest::StartDisplay(
        {.Depths = {24}, .Arguments = std::move(arguments), .Width = 2400, .Height = 1600});
  }
  void SetUp() override { StartDisplay({}); }
};

TEST_F(X11ScaleTest, TakesTheRequestElseGdkScaleElseXftDpiElseOne) {
  const struct {
    const char* name;
    std::optional<std::string> resources;  // RESOURCE_MANAGER, as xrdb writes it
    std::optional<std::string> gdkScale;
    ScaleRequest request;
    int scale;
  } cases[] = {
      {"nothing set", std::nullopt, std::nullopt, std::nullopt, 1},
      {"Xft.dpi 192", "Xft.dpi:\t192\n", std::nullopt, std::nullopt, 2},
      {"Xft.dpi 144 among other resources", "Xcursor.size:\t48\nXft.dpi:\t144\nXft.hinting:\t1\n",
       std::nullopt, std::nullopt, 2},
      {"Xft.dpi 96", "Xft.dpi:\t96\n", std::nullopt, std::nullopt, 1},
      {"GDK_SCALE over Xft.dpi", "Xft.dpi:\t288\n", "2", std::nullopt, 2},
      {"GDK_SCALE alone", std::nullopt, "3", std::nullopt, 3},
      {"a GDK_SCALE out of range is ignored", "Xft.dpi:\t192\n", "9", std::nullopt, 2},
      {"the request over both", "Xft.dpi:\t192\n", "2", Scale{3}, 3},
      {"a request of 1 over Xft.dpi", "Xft.dpi:\t192\n", std::nullopt, Scale{1}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    display_->SetResources(c.resources);
    const support::ScopedVariable gdkScale("GDK_SCALE", c.gdkScale);
    ASSERT_NO_FATAL_FAILURE(OpenWindow(c.request));
    // Without a window manager the outer corner is the client area's.
    const std::optional<support::ScreenRect> rect = display_->Rectangle(shown_);
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->x, 209 * c.scale);
    EXPECT_EQ(rect->y, 113 * c.scale);
    EXPECT_EQ(rect->width, 540 * c.scale);
    EXPECT_EQ(rect->height, 400 * c.scale);
    // The window manager is told the fixed size in the screen's pixels:
    // flags, x, y, width, height, then the minimum and the maximum.
    const auto hints = display_->NumberProperty(shown_, "WM_NORMAL_HINTS", "WM_SIZE_HINTS");
    ASSERT_TRUE(hints && hints->size() >= 9);
    EXPECT_EQ((std::vector<long>(hints->begin() + 1, hints->begin() + 9)),
              (std::vector<long>{209L * c.scale, 113L * c.scale, 540L * c.scale, 400L * c.scale,
                                 540L * c.scale, 400L * c.scale, 540L * c.scale,
                                 400L * c.scale}));
    // The program reads its own geometry, whatever the scale.
    const Rect outer = window_->OuterRect();
    EXPECT_EQ(Text(Point{outer.Left, outer.Top}) + " " + Text(Point{outer.Right, outer.Bottom}),
              "209,113 749,513");
  }
}

// Where the desktop publishes a work area (_NET_WORKAREA: x, y, width,
// height for each desktop), the scale it asks for is lowered to the largest
// at which the window fits the current desktop's; the user's is kept. At
// Xft.dpi 288 the scale is 3, at which the window reaches 3 x 513 = 1539
// down; at 2, 1026.
TEST_F(X11ScaleTest, TheDesktopsScaleFitsTheCurrentDesktopsWorkAreaTheUsersIsKept) {
  Display* connection = display_->Connection();
  const ::Window root = DefaultRootWindow(connection);
  const Atom workArea = XInternAtom(connection, "_NET_WORKAREA", False);
  const Atom currentDesktop = XInternAtom(connection, "_NET_CURRENT_DESKTOP", False);
  const auto set = [&](Atom property, const std::vector<long>& items) {
    if (items.empty()) {
      XDeleteProperty(connection, root, property);
    } else {
      XChangeProperty(connection, root, property, XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(items.data()),
                      static_cast<int>(items.size()));
    }
    XSync(connection, False);
  };
  const struct {
    const char* name;
    std::vector<long> areas;
    std::vector<long> current;
    ScaleRequest request;
    int scale;
  } cases[] = {
      {"none published: the screen", {}, {}, std::nullopt, 3},
      {"a panel at the bottom", {0, 0, 2400, 1500}, {}, std::nullopt, 2},
      {"room for 2 only just", {0, 0, 2400, 1026}, {}, std::nullopt, 2},
      {"a panel above, clear of the corner", {0, 120, 2400, 1480}, {}, std::nullopt, 3},
      {"a panel over the corner at every scale: 1", {0, 340, 2400, 1260}, {}, std::nullopt, 1},
      {"the current desktop's", {0, 0, 2400, 1600, 0, 0, 2400, 1000}, {1}, std::nullopt, 1},
      {"the first when the current is not listed", {0, 0, 2400, 1600, 0, 0, 2400, 1000}, {7},
       std::nullopt, 3},
      {"the user's scale is kept", {0, 0, 2400, 1000}, {}, Scale{3}, 3},
  };
  display_->SetResources("Xft.dpi:\t288\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set(workArea, c.areas);
    set(currentDesktop, c.current);
    ASSERT_NO_FATAL_FAILURE(OpenWindow(c.request));
    const std::optional<support::ScreenRect> rect = display_->Rectangle(shown_);
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->width, 540 * c.scale);
    EXPECT_EQ(rect->y, 113 * c.scale);
  }
}

// The pictures copied at each scale, put from shared memory or through
// the connection: a whole frame from a larger bitmap, then a part of
// another, each pixel a block of its colour wherever it lands.
class X11ScaledPictures : public X11ScaleTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    StartDisplay(GetParam() ? std::vector<std::string>{}
                            : std::vector<std::string>{"-extension", "MIT-SHM"});
  }
};

TEST_P(X11ScaledPictures, EveryPixelIsABlockOfItsColourAndARepaintPutsThemAgain) {
  for (const int scale : {2, 3}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    ASSERT_NO_FATAL_FAILURE(OpenWindow(Scale{scale}));
    EXPECT_EQ(x11_test::SharesMemory(*backend_), GetParam());
    std::vector<std::uint8_t> logical = CopyOversizedPattern(*window_);
    // Then a 7 x 5 part of another frame from its (1, 2) at (100, 200),
    // as a repaint puts: device pixels (100 S, 200 S) to (107 S, 205 S).
    std::vector<std::uint8_t> other(9 * 8 * 4, 0);
    for (std::size_t i = 0; i < other.size(); ++i) other[i] = static_cast<std::uint8_t>(0xF0 - i);
    BitBlt(*window_, 100, 200, 7, 5,
           BitmapHandle{other.data(), 9, 8, 36, PixelFormat::pf32bit}, 1, 2, RasterOp::SRCCOPY);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 7; ++x) {
        const std::uint8_t* from = &other[(std::size_t(y + 2) * 9 + x + 1) * 4];
        std::uint8_t* to = &logical[(std::size_t(y + 200) * 540 + x + 100) * 4];
        std::copy(from, from + 3, to);
      }
    }
    const std::vector<std::uint8_t> expected = Enlarged(logical, 540, 400, scale);
    x11_test::Sync(*backend_);
    EXPECT_EQ(DifferingPixels(expected, scale), 0);
    EXPECT_TRUE(x11_test::CaptureClient(*backend_) == expected);
    // Cleared by another client, the window shows its picture again once
    // the backend repaints it, as it does for an exposure under an error box.
    XClearArea(display_->Connection(), shown_, 0, 0, 0, 0, False);
    XSync(display_->Connection(), False);
    ASSERT_NE(DifferingPixels(expected, scale), 0) << "the window was not cleared";
    x11_test::Repaint(*backend_);
    x11_test::Sync(*backend_);
    EXPECT_EQ(DifferingPixels(expected, scale), 0) << "the repaint did not put the picture";
  }
}

INSTANTIATE_TEST_SUITE_P(Puts, X11ScaledPictures, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "FromSharedMemory" : "ThroughTheConnection";
                         });

// Lent pixels are put as they are only at scale 1. A bitmap lent before the
// window came is enlarged like any other; once the window is shown larger,
// nothing is lent.
TEST_F(X11ScaleTest, LentPixelsAreEnlargedAndNoneAreLentAboveScaleOne) {
  backend_ = std::make_unique<X11Backend>(Scale{2});
  constexpr std::int32_t width = 600, height = 450;
  const std::unique_ptr<PixelStorage> storage = backend_->LendPixels(width, height);
  ASSERT_NE(storage, nullptr);
  window_ = backend_->CreateMainWindow(MainWindowDescription());
  shown_ = display_->WaitForWindowOf(getpid(), 5s);
  ASSERT_NE(shown_, 0u) << "the window was not shown";
  EXPECT_EQ(backend_->LendPixels(width, height), nullptr);
  const std::vector<std::uint8_t> frame = PatternFrame(width, height, 0xAB);
  storage->AwaitWritable();
  std::copy(frame.begin(), frame.end(), storage->Data());
  BitBlt(*window_, 0, 0, width, height,
         BitmapHandle{storage->Data(), width, height, 4 * width, PixelFormat::pf32bit, nullptr,
                      storage.get()},
         0, 0, RasterOp::SRCCOPY);
  x11_test::Sync(*backend_);
  EXPECT_EQ(DifferingPixels(Enlarged(PatternFrame(540, 400, 0), 540, 400, 2), 2), 0);
}

// Wherever the pointer stands in a pixel's S x S block, the program reads
// that pixel, on the screen (CursorPos) and in a click (client position).
TEST_F(X11ScaleTest, ThePointerAnywhereInAPixelsBlockIsAtThatPixel) {
  for (const int scale : {2, 3}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    ASSERT_NO_FATAL_FAILURE(OpenWindow(Scale{scale}));
    for (int dy = 0; dy < scale; ++dy) {
      for (int dx = 0; dx < scale; ++dx) {
        SCOPED_TRACE("at " + std::to_string(dx) + ", " + std::to_string(dy) + " in the block");
        display_->MovePointer(414 * scale + dx, 338 * scale + dy);
        backend_->PollEvent();  // the readings of the last handler are dropped
        EXPECT_EQ(Text(backend_->CursorPos()), "414,338");
        // Client pixel (100, 50) of the window, whose corner is at 209 S, 113 S.
        display_->ClickAt(209 * scale + 100 * scale + dx, 113 * scale + 50 * scale + dy);
        const Event click = NextOfKind(*backend_, Event::Kind::MouseDown);
        EXPECT_EQ(Text(click.Position), "100,50");
      }
    }
    // The screen's first pixel is logical (0, 0); its last is in the
    // logical pixel that holds it.
    display_->MovePointer(0, 0);
    backend_->PollEvent();
    EXPECT_EQ(Text(backend_->CursorPos()), "0,0");
    display_->MovePointer(2399, 1599);
    backend_->PollEvent();
    EXPECT_EQ(Text(backend_->CursorPos()), Text(Point{2399 / scale, 1599 / scale}));
  }
}

}  // namespace
}  // namespace platform
