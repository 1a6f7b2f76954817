#pragma once
// What the tests of the real backends share: the main window's description,
// waiting for an event of a kind, and a test picture and its copy to a window.

#include <cstdint>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/services.h"

inline platform::WindowDescription MainWindowDescription() {
  platform::WindowDescription description;
  description.Left = 209;
  description.Top = 113;
  description.Border = platform::BorderStyle::bsDialog;
  description.Caption = "\x83\x58\x83\x52\x83\x41";  // スコア
  description.ClientWidth = 540;
  description.ClientHeight = 400;
  description.Color = platform::clBlack;
  return description;
}

// Waits for the next event of `kind`, passing over others; the caller knows
// that one is coming (from the backend's own sources or the test itself).
inline platform::Event NextOfKind(platform::Backend& backend, platform::Event::Kind kind) {
  while (true) {
    const platform::Event event = backend.WaitEvent();
    if (event.What == kind) return event;
  }
}

// A 32-bit test picture whose every pixel differs from its neighbours:
// blue = x, green = y, red = x ^ y (each modulo 256), and a chosen fourth byte.
inline std::vector<std::uint8_t> PatternFrame(std::int32_t width, std::int32_t height,
                                              std::uint8_t fourth) {
  std::vector<std::uint8_t> frame;
  frame.reserve(static_cast<std::size_t>(width) * height * 4);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      frame.insert(frame.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                 static_cast<std::uint8_t>(x ^ y), fourth});
    }
  }
  return frame;
}

// Copies a 600 x 450 pattern, larger than the 540 x 400 client area and with
// a fourth byte that must not show, to `window` at (0, 0); returns what the
// client area should then hold.
inline std::vector<std::uint8_t> CopyOversizedPattern(platform::NativeWindow& window) {
  constexpr std::int32_t width = 600;
  constexpr std::int32_t height = 450;
  const std::vector<std::uint8_t> frame = PatternFrame(width, height, 0xAB);
  platform::BitBlt(window, 0, 0, width, height,
                   platform::BitmapHandle{frame.data(), width, height, 4 * width,
                                          platform::PixelFormat::pf32bit, nullptr},
                   0, 0, platform::RasterOp::SRCCOPY);
  return PatternFrame(540, 400, 0);
}
