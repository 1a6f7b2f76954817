#pragma once
// The error box's layout, the same on every backend that draws the box
// itself: a stop icon at the left, the text beside it line by line, an OK
// button centred below, on the dialog grey; and its colours. A backend
// measures the text in its font and draws each part where this puts it.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/colour.h"

namespace platform {

namespace error_box {

// Measures in pixels.
constexpr int Margin = 20;
constexpr int IconSize = 32;
constexpr int IconGap = 14;  // between the icon and the text
constexpr int ButtonWidth = 88;
constexpr int ButtonHeight = 26;
constexpr int ButtonGap = 18;  // between the text and the button
constexpr int LineGap = 2;
// The stop icon: a red disc crossed by a white bar, from the icon's corner.
constexpr int BarX = 7, BarY = 13, BarWidth = IconSize - 14, BarHeight = 6;

// Each text is drawn in one font: plain text in the desktop's sans-serif,
// other text in one with Japanese glyphs where one is installed, as the
// platform's messages may carry them (fontconfig's patterns).
constexpr char PlainFont[] = "sans-serif:pixelsize=12";
constexpr char JapaneseFont[] = "sans-serif:pixelsize=12:lang=ja";
constexpr int FontPixels = 12;

constexpr Colour Background = RGB(0xF0, 0xF0, 0xF0);
constexpr Colour ButtonFace = RGB(0xE1, 0xE1, 0xE1);
constexpr Colour ButtonEdge = RGB(0, 120, 215);
constexpr Colour StopRed = RGB(0xE8, 0x11, 0x23);
constexpr Colour White = RGB(0xFF, 0xFF, 0xFF);
constexpr Colour Ink = RGB(0, 0, 0);

// Where each part lies, from the box's top-left corner.
struct Layout {
  int Width = 0, Height = 0;
  int IconX = Margin, IconY = Margin;
  int TextX = 0, TextY = 0, TextWidth = 0, TextHeight = 0;
  int ButtonX = 0, ButtonY = 0;
};

// The layout of `lines` lines of text `textWidth` wide at `lineHeight`
// (the font's ascent and descent and LineGap) each.
constexpr Layout LayOut(int textWidth, int lines, int lineHeight) {
  Layout layout;
  layout.TextWidth = textWidth;
  layout.TextHeight = lines * lineHeight;
  const int contentHeight = std::max(IconSize, layout.TextHeight);
  layout.TextX = Margin + IconSize + IconGap;
  // Text shorter than the icon sits level with its middle.
  layout.TextY = Margin + (contentHeight - layout.TextHeight) / 2;
  layout.IconY = Margin + (contentHeight - IconSize) / 2;
  layout.Width = std::max(layout.TextX + textWidth + Margin, ButtonWidth + 2 * Margin);
  layout.ButtonY = Margin + contentHeight + ButtonGap;
  layout.ButtonX = (layout.Width - ButtonWidth) / 2;
  layout.Height = layout.ButtonY + ButtonHeight + Margin;
  return layout;
}

// The text's lines, as the box shows them: one for each line break, and
// an empty one after a break that ends the text.
inline std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    lines.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

}  // namespace error_box

}  // namespace platform
