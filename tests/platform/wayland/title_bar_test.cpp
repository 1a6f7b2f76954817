// The title bar the Wayland window draws itself: which part of it a press
// lands on, and its picture drawn into pixels of its own, read back here.
#include "platform/wayland/wayland_title_bar_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/core/bgrx_image.h"
#include "platform/wayland/wayland_box_font.h"

namespace {

using namespace platform;
using namespace platform::title_bar;

constexpr int Width = 540;  // the client area's

TEST(waylandTitleBar, APressOnTheCloseBoxClosesAndAnywhereElseMoves) {
  struct Case {
    int x, y;
    Part part;
  };
  const Box close = CloseBox(Width);
  EXPECT_EQ(close.X + close.Size + CloseMargin, Width);
  const Case cases[] = {
      {close.X, close.Y, Part::Close},
      {close.X + close.Size - 1, close.Y + close.Size - 1, Part::Close},
      {close.X + close.Size / 2, close.Y + close.Size / 2, Part::Close},
      {close.X - 1, close.Y + 4, Part::Caption},
      {close.X + 4, close.Y - 1, Part::Caption},
      {close.X + 4, close.Y + close.Size, Part::Caption},
      {Width - 1, Height / 2, Part::Caption},
      {0, 0, Part::Caption},
      {Width / 2, Height - 1, Part::Caption},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PartAt(c.x, c.y, Width), c.part) << c.x << ", " << c.y;
  }
}

struct Picture {
  BgrxImage image{Width, Height, RGB(0x12, 0x34, 0x56)};
  BgrxView View() { return {image.Data(), image.Width(), image.Height()}; }
  Colour At(int x, int y) const {
    const std::uint8_t* p = image.Bytes().data() + (std::size_t(y) * Width + x) * 4;
    return RGB(p[2], p[1], p[0]);
  }
};

// The pixels of the bar between x0 and x1 that are not its face.
int InkedBetween(const Picture& picture, int x0, int x1) {
  int inked = 0;
  for (int y = 0; y < Height - 1; ++y) {
    for (int x = x0; x < x1; ++x) inked += picture.At(x, y) != Face;
  }
  return inked;
}

TEST(waylandTitleBar, DrawsItsFaceTheCloseBoxWithACrossAndTheTitleCutBeforeIt) {
  const std::string title = "[Vornet] ver 1.1     [\xE3\x82\xB9\xE3\x82\xB3\xE3\x82\xA2:27259p]";
  const std::unique_ptr<WaylandBoxFont> font = WaylandBoxFont::ForText(title);
  ASSERT_TRUE(font) << "fontconfig offers no font for the title";
  // Long enough to run under the close box, were it not cut.
  std::string longTitle;
  while (font->Width(longTitle) < 2 * Width) longTitle += title;

  Picture picture;
  Draw(picture.View(), longTitle, font.get());
  const Box close = CloseBox(Width);
  for (int x = 0; x < Width; ++x) EXPECT_EQ(picture.At(x, Height - 1), BottomEdge) << x;
  // The box's corners are its face; both diagonals of the cross are white.
  EXPECT_EQ(picture.At(close.X, close.Y), CloseFace);
  EXPECT_EQ(picture.At(close.X + close.Size - 1, close.Y + close.Size - 1), CloseFace);
  int cross = 0;
  for (int i = 0; i < close.Size - 2 * CrossInset; ++i) {
    const int x = close.X + CrossInset + i;
    cross += picture.At(x, close.Y + CrossInset + i) == Cross;
    cross += picture.At(x, close.Y + close.Size - CrossInset - 1 - i) == Cross;
  }
  EXPECT_EQ(cross, 2 * (close.Size - 2 * CrossInset));
  // Around the box, the bar's face; the text stops TextGap before it.
  EXPECT_EQ(picture.At(close.X - 1, close.Y), Face);
  EXPECT_EQ(picture.At(Width - 1, 0), Face);
  EXPECT_EQ(InkedBetween(picture, close.X - TextGap, close.X), 0);
  EXPECT_GT(InkedBetween(picture, TextX, close.X - TextGap), 200);
  EXPECT_EQ(InkedBetween(picture, 0, TextX - 1), 0);
}

TEST(waylandTitleBar, WithoutAFontDrawsTheBarAndTheCloseBoxAlone) {
  Picture picture;
  Draw(picture.View(), "Form1", nullptr);
  const Box close = CloseBox(Width);
  EXPECT_EQ(InkedBetween(picture, 0, close.X), 0);
  EXPECT_EQ(picture.At(close.X, close.Y), CloseFace);
}

}  // namespace
