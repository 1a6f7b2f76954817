#include "tests/support/program_readings.h"

#include <cstring>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/support/seed_search.h"

namespace support {

namespace {

std::string RegexLiteral(const std::string& text) {
  static const std::string special = R"(\^$.|?*+()[]{})";
  std::string out;
  for (const char c : text) {
    if (special.find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::optional<Caption> ParseCaption(const std::string& utf8) {
  static const std::regex pattern(RegexLiteral("[Vornet] ver 1.1     [スコア:") + "([0-9]+)" +
                                  RegexLiteral("p]        プレイ時間：") + "([0-9]+)" + ":" +
                                  "([1-5]?[0-9])" + RegexLiteral("時間"));
  std::smatch match;
  if (!std::regex_match(utf8, match, pattern)) return std::nullopt;
  return Caption{std::stoi(match[1]), std::stoi(match[2]),
                 static_cast<std::uint32_t>(std::stoul(match[3]))};
}

std::optional<Caption> WaitForGeneration(const std::function<std::optional<Caption>()>& readCaption,
                                         std::int32_t generation,
                                         std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::optional<Caption> caption = readCaption();
    if (caption && caption->generation >= generation) return caption;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

std::uint32_t UtcMillisecondsOfDay() {
  const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return static_cast<std::uint32_t>(sinceEpoch.count() % MillisecondsPerDay);
}

bool WithinDay(std::uint32_t t, std::uint32_t from, std::uint32_t to) {
  return (t + MillisecondsPerDay - from) % MillisecondsPerDay <=
         (to + MillisecondsPerDay - from) % MillisecondsPerDay;
}

FrameDifference Compare(const ScreenImage& seen, const ScreenImage& model, int width, int height) {
  FrameDifference difference;
  std::ostringstream first;
  const std::uint8_t kept = static_cast<std::uint8_t>(0xFF << (8 - seen.channelBits));
  const auto same = [kept](std::uint8_t a, std::uint8_t b) { return (a & kept) == (b & kept); };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* a = seen.Pixel(x, y);
      const std::uint8_t* b = model.Pixel(x, y);
      if (same(a[0], b[0]) && same(a[1], b[1]) && same(a[2], b[2])) continue;
      if (++difference.count <= 8) {
        first << " (" << x << "," << y << "): seen BGR " << int(a[0]) << "," << int(a[1]) << ","
              << int(a[2]) << " model " << int(b[0]) << "," << int(b[1]) << "," << int(b[2]) << ";";
      }
    }
  }
  difference.first = first.str();
  return difference;
}

ScreenImage ToLogicalPixels(const ScreenImage& device, int scale, int& brokenBlocks) {
  const int width = device.width / scale, height = device.height / scale;
  ScreenImage logical{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 0),
                    device.channelBits};
  brokenBlocks = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* corner = device.Pixel(x * scale, y * scale);
      bool whole = true;
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          const std::uint8_t* pixel = device.Pixel(x * scale + dx, y * scale + dy);
          whole = whole && std::memcmp(pixel, corner, 3) == 0;
        }
      }
      brokenBlocks += !whole;
      std::memcpy(logical.Pixel(x, y), corner, 4);
    }
  }
  return logical;
}

ScreenImage Crop(const ScreenImage& image, int x, int y, int width, int height) {
  ScreenImage part{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 0),
                 image.channelBits};
  for (int row = 0; row < height; ++row) {
    if (y + row < 0 || y + row >= image.height) continue;
    for (int col = 0; col < width; ++col) {
      if (x + col < 0 || x + col >= image.width) continue;
      std::memcpy(part.Pixel(col, row), image.Pixel(x + col, y + row), 4);
    }
  }
  return part;
}

}  // namespace support
