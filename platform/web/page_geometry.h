#pragma once
// Where the page's window lies on the program's screen. The canvas stands
// for the client area of a window whose frame is the one the program's
// pointer mapping takes every window to have (AssumedClientOffset: the
// client 4 pixels right of and 24 below the outer corner); so a pointer over
// canvas pixel (x, y) lands where it would over client pixel (x, y) of a
// desktop window.
// How large the canvas is shown: a whole number of device pixels for each
// of its pixels, so that every pixel, and every cell, is a block of the
// same size on the screen.
// Knows no browser: the tests run it anywhere.

#include <cstdint>
#include <optional>

#include "platform/core/coordinate_spaces.h"
#include "platform/core/geometry.h"

namespace platform {

inline constexpr std::int32_t PageFrameLeft = AssumedClientOffset.X;
inline constexpr std::int32_t PageFrameTop = AssumedClientOffset.Y;
// The frame's right and bottom edges, as thick as its left one.
inline constexpr std::int32_t PageFrameRight = PageFrameLeft;
inline constexpr std::int32_t PageFrameBottom = PageFrameLeft;

// The outer rectangle of a window with its outer top-left at `outerTopLeft`
// and a clientWidth x clientHeight canvas.
Rect PageWindowRect(Point outerTopLeft, std::int32_t clientWidth, std::int32_t clientHeight);

// The screen position of the pointer over canvas pixel `canvasPixel`. With
// no pixel (the pointer is off the canvas, or has not been seen yet) it is
// the window's outer top-left corner: on the frame, where no cell lies.
Point PageCursorPos(const Rect& window, std::optional<Point> canvasPixel);

// Device pixels per canvas pixel: the whole number nearest the device pixel
// ratio (halves round up; at least 1), lowered while a canvas of
// `canvasWidth` pixels would be wider than `roomCss` CSS pixels, but never
// below 1. A ratio that is not a positive number counts as 1.
std::int32_t CanvasScale(double devicePixelRatio, double roomCss, std::int32_t canvasWidth);

}  // namespace platform
