// kibra_screenshot [--class NAME] [--frame] FILE.png: saves what the window
// of class NAME (kibra by default) shows on the display DISPLAY names as a
// PNG file; with --frame, the window with its window manager's frame, as
// the screen shows it.
// Exit status 0 when saved, 1 when the window could not be read or the file
// written, 2 for a bad command line.

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "platform/x11/x11_window_capture.h"
#include "tools/png/png_writer.h"

namespace {

constexpr std::string_view Usage = "usage: kibra_screenshot [--class NAME] [--frame] FILE.png\n";

}  // namespace

int main(int argc, char** argv) {
  std::string windowClass = "kibra";
  std::string output;
  bool withFrame = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--class" && i + 1 < argc) {
      windowClass = argv[++i];
    } else if (argument == "--frame") {
      withFrame = true;
    } else if (output.empty() && !argument.empty() && argument[0] != '-') {
      output = argument;
    } else {
      std::cerr << Usage;
      return 2;
    }
  }
  if (output.empty()) {
    std::cerr << Usage;
    return 2;
  }
  try {
    const auto image = platform::CaptureWindowOfClass("", windowClass, withFrame);
    const auto file = png::EncodeRgb(image.Width, image.Height, image.Rgb);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    out.close();
    if (!out) {
      std::cerr << "kibra_screenshot: cannot write " << output << "\n";
      return 1;
    }
  } catch (const std::exception& failure) {
    std::cerr << "kibra_screenshot: " << failure.what() << "\n";
    return 1;
  }
  return 0;
}
