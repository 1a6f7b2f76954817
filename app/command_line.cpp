#include "app/command_line.h"

#include <utility>

namespace {

// The texts below name the range of a scale.
static_assert(platform::MinScaleFactor == 1 && platform::MaxScaleFactor == 8);

constexpr std::string_view Usage =
    "usage: kibra [--scale N] [--backend=wayland|x11] | --help | --version\n"
    "Conway's Game of Life on a 271 x 201 grid in one window. The pointer\n"
    "paints live cells; holding the space key holds the generations back.\n"
    "  --scale N  show each pixel of the window as N x N pixels of the screen,\n"
    "             N a whole number from 1 to 8, even where the window then\n"
    "             does not fit on the screen; without it, the scale the\n"
    "             desktop asks for, or the largest below it at which the\n"
    "             whole window fits the screen's work area\n"
    "  --backend=wayland|x11  show the window through a Wayland compositor\n"
    "             (WAYLAND_DISPLAY) or an X server (DISPLAY); without it,\n"
    "             Wayland where a compositor answers, else X11\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n";

constexpr std::string_view ScaleOption = "--scale";
constexpr std::string_view BackendOption = "--backend";

CommandLineAnswer Reply(std::string text) {
  return {.Run = false, .ExitStatus = 0, .Stdout = std::move(text), .Stderr = {},
          .RequestedScale = {}, .RequestedBackend = {}};
}

CommandLineAnswer Refuse(const std::string& why) {
  return {.Run = false,
          .ExitStatus = UsageExitStatus,
          .Stdout = {},
          .Stderr = "kibra: " + why + "\n" + std::string(Usage),
          .RequestedScale = {},
          .RequestedBackend = {}};
}

std::string Quoted(std::string_view text) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about the
  // inlined copies of "'" + std::string(text) at -O3.
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append(1, '\'').append(text).append(1, '\'');
  return quoted;
}

}  // namespace

CommandLineAnswer AnswerCommandLine(std::span<const char* const> arguments,
                                    std::string_view version) {
  platform::ScaleRequest scale;
  platform::BackendRequest backend;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string_view argument = arguments[at];
    if (argument == "--help" || argument == "--version") {
      if (arguments.size() > 1) return Refuse(Quoted(argument) + " takes no other arguments");
      if (argument == "--help") return Reply(std::string(Usage));
      return Reply("kibra " + std::string(version) + "\n");
    }
    if (argument == ScaleOption || argument.starts_with("--scale=")) {
      std::string_view number;
      if (argument == ScaleOption) {
        if (at + 1 == arguments.size()) {
          return Refuse("'--scale' needs a whole number from 1 to 8");
        }
        number = arguments[++at];
      } else {
        number = argument.substr(ScaleOption.size() + 1);
      }
      if (scale) return Refuse("'--scale' is given more than once");
      scale = platform::ParseScale(number);
      if (!scale) {
        return Refuse("'--scale' takes a whole number from 1 to 8, was given " + Quoted(number));
      }
      continue;
    }
    if (argument == BackendOption || argument.starts_with("--backend=")) {
      std::string_view name;
      if (argument == BackendOption) {
        if (at + 1 == arguments.size()) return Refuse("'--backend' needs x11 or wayland");
        name = arguments[++at];
      } else {
        name = argument.substr(BackendOption.size() + 1);
      }
      if (backend) return Refuse("'--backend' is given more than once");
      backend = platform::ParseWindowSystem(name);
      if (!backend) return Refuse("'--backend' takes x11 or wayland, was given " + Quoted(name));
      continue;
    }
    if (argument.starts_with('-')) return Refuse("unknown option " + Quoted(argument));
    return Refuse("takes no arguments, was given " + Quoted(argument));
  }
  return {.Run = true, .ExitStatus = 0, .Stdout = {}, .Stderr = {}, .RequestedScale = scale,
          .RequestedBackend = backend};
}

CommandLineAnswer AnswerCommandLine(int argc, const char* const* argv) {
  const std::span<const char* const> all(argv, static_cast<std::size_t>(argc));
  return AnswerCommandLine(all.empty() ? all : all.subspan(1), KIBRA_VERSION);
}
