#pragma once
// The spaces a window's pixels are counted in, and the moves between them.
//
// Logical pixels are the program's own: its window at 209, 113 with a
// 540 x 400 client area, the back buffer, the pointer it reads. Every Point
// and Rect that the program and the backend seam pass is logical: a client
// position counts from the client area's top-left corner, a screen position
// from the screen's.
//
// Device pixels are the display's. A window shown at scale S
// (platform/core/scale.h) gives each logical pixel a block of S x S device
// pixels. A DevicePoint counts from the client area's top-left corner, a
// ScreenPoint from the screen's; both may be negative (the pointer left of
// or above the origin on a screen of several monitors).
//
// To device pixels is times S. Back to logical pixels is divided by S and
// rounded down, on either side of the origin, so every device pixel of a
// logical pixel's block comes back to that logical pixel.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/core/geometry.h"
#include "platform/core/scale.h"

namespace platform {

using LogicalPoint = Point;
using LogicalRect = Rect;

struct LogicalSize {
  std::int32_t Width;
  std::int32_t Height;
  friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

struct DevicePoint {
  std::int32_t X;
  std::int32_t Y;
  friend bool operator==(const DevicePoint&, const DevicePoint&) = default;
};

struct DeviceSize {
  std::int32_t Width;
  std::int32_t Height;
  friend bool operator==(const DeviceSize&, const DeviceSize&) = default;
};

struct ScreenPoint {
  std::int32_t X;
  std::int32_t Y;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// Left and top inclusive, right and bottom exclusive.
struct ScreenRect {
  std::int32_t Left;
  std::int32_t Top;
  std::int32_t Right;
  std::int32_t Bottom;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Where the program takes its client area to lie inside its window,
// whatever the real frame: 4 logical pixels right of and 24 below the outer
// top-left corner. The pointer mapping counts cells from there; a backend
// that draws the frame itself (the web page) draws it this thick, so that
// the pointer over a client pixel paints what it paints on the desktop.
inline constexpr LogicalPoint AssumedClientOffset{4, 24};

// Lengths and coordinates times S, kept within the 32-bit range.
constexpr std::int32_t ToDeviceLength(std::int32_t logical, Scale scale) {
  const std::int64_t device = std::int64_t{logical} * scale.Factor;
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(device, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()));
}

// The logical coordinate whose block holds device coordinate `device`:
// divided by S, rounded down (-1 at scale 2 is in logical pixel -1).
constexpr std::int32_t ToLogicalCoordinate(std::int32_t device, Scale scale) {
  const std::int32_t quotient = device / scale.Factor;
  return quotient * scale.Factor > device ? quotient - 1 : quotient;
}

// The logical pixels a device length needs: divided by S, rounded up.
constexpr std::int64_t ToLogicalLength(std::int64_t device, Scale scale) {
  const std::int64_t quotient = device / scale.Factor;
  return quotient * scale.Factor < device ? quotient + 1 : quotient;
}

constexpr DeviceSize ToDevice(LogicalSize size, Scale scale) {
  return {ToDeviceLength(size.Width, scale), ToDeviceLength(size.Height, scale)};
}

// A logical client position to the top-left device pixel of its block.
constexpr DevicePoint ToDevice(LogicalPoint client, Scale scale) {
  return {ToDeviceLength(client.X, scale), ToDeviceLength(client.Y, scale)};
}

// A logical screen position to the top-left screen pixel of its block.
constexpr ScreenPoint ToScreen(LogicalPoint position, Scale scale) {
  return {ToDeviceLength(position.X, scale), ToDeviceLength(position.Y, scale)};
}

constexpr ScreenRect ToScreen(LogicalRect rect, Scale scale) {
  return {ToDeviceLength(rect.Left, scale), ToDeviceLength(rect.Top, scale),
          ToDeviceLength(rect.Right, scale), ToDeviceLength(rect.Bottom, scale)};
}

// The logical pixel a device pixel of the client area lies in.
constexpr LogicalPoint ToLogical(DevicePoint client, Scale scale) {
  return {ToLogicalCoordinate(client.X, scale), ToLogicalCoordinate(client.Y, scale)};
}

// The logical screen pixel a screen pixel lies in: the pointer as the
// program reads it.
constexpr LogicalPoint ToLogical(ScreenPoint position, Scale scale) {
  return {ToLogicalCoordinate(position.X, scale), ToLogicalCoordinate(position.Y, scale)};
}

// A window's outer rectangle as the program reads it: its top-left the
// logical pixel that the top-left screen pixel lies in, its size the screen
// size divided by S and rounded up, so that a frame whose thickness is no
// multiple of S still counts whole and the size is the same wherever the
// window lies. At scale 1 the rectangle itself.
constexpr LogicalRect ToLogical(ScreenRect rect, Scale scale) {
  const std::int32_t left = ToLogicalCoordinate(rect.Left, scale);
  const std::int32_t top = ToLogicalCoordinate(rect.Top, scale);
  const auto edge = [](std::int64_t start, std::int64_t length) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        start + length, std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max()));
  };
  return {left, top,
          edge(left, ToLogicalLength(std::int64_t{rect.Right} - rect.Left, scale)),
          edge(top, ToLogicalLength(std::int64_t{rect.Bottom} - rect.Top, scale))};
}

}  // namespace platform
