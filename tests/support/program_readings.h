#pragma once
// What an end-to-end test reads off the running program, whatever shows
// its window: the fields of a tick's title, and a captured client area
// against the model's frame, at scale 1 or brought back to logical pixels
// from a scale.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "tests/support/screen_image.h"

namespace support {

struct Caption {
  std::int32_t live = 0;
  std::int32_t generation = 0;
  std::uint32_t draw = 0;
};

// The title of a tick, as UTF-8; nothing for any other text.
std::optional<Caption> ParseCaption(const std::string& utf8);

// Reads the title every 10 ms until it shows `generation` or a later one;
// nothing if it does not within `timeout`.
std::optional<Caption> WaitForGeneration(const std::function<std::optional<Caption>()>& readCaption,
                                         std::int32_t generation,
                                         std::chrono::milliseconds timeout);

std::uint32_t UtcMillisecondsOfDay();

// Whether `t` lies in [from, to] on the clock of one day, which wraps at midnight.
bool WithinDay(std::uint32_t t, std::uint32_t from, std::uint32_t to);

// How many pixels of the top-left width x height differ in blue, green or
// red, with the first few named; the fourth byte is not compared. On a
// window of fewer than 8 bits a channel, only the bits it keeps count.
struct FrameDifference {
  int count = 0;
  std::string first;
};
FrameDifference Compare(const ScreenImage& seen, const ScreenImage& model, int width, int height);

// A window's picture at scale S back in logical pixels: pixel (x, y) is the
// top-left device pixel of its S x S block. `brokenBlocks` counts the
// blocks that are not one colour throughout.
ScreenImage ToLogicalPixels(const ScreenImage& device, int scale, int& brokenBlocks);

// The part of `image` at (x, y) of width x height.
ScreenImage Crop(const ScreenImage& image, int x, int y, int width, int height);

}  // namespace support
