#include "app/command_line.h"

#include <cstdio>
#include <utility>

namespace {

constexpr std::string_view Usage =
    "usage: kibra [--help | --version]\n"
    "Conway's Game of Life on a 271 x 201 grid in one window. The pointer\n"
    "paints live cells; holding the space key holds the generations back.\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n";

CommandLineAnswer Reply(std::string text) {
  return {.Run = false, .ExitStatus = 0, .Stdout = std::move(text), .Stderr = {}};
}

CommandLineAnswer Refuse(const std::string& why) {
  return {.Run = false,
          .ExitStatus = UsageExitStatus,
          .Stdout = {},
          .Stderr = "kibra: " + why + "\n" + std::string(Usage)};
}

}  // namespace

CommandLineAnswer AnswerCommandLine(std::span<const char* const> arguments,
                                    std::string_view version) {
  if (arguments.empty()) return {.Run = true, .ExitStatus = 0, .Stdout = {}, .Stderr = {}};
  if (arguments.size() > 1) return Refuse("takes at most one option");
  const std::string_view argument = arguments.front();
  if (argument == "--help") return Reply(std::string(Usage));
  if (argument == "--version") return Reply("kibra " + std::string(version) + "\n");
  if (argument.starts_with('-')) return Refuse("unknown option '" + std::string(argument) + "'");
  return Refuse("takes no arguments, was given '" + std::string(argument) + "'");
}

CommandLineAnswer AnswerCommandLine(int argc, const char* const* argv) {
  const std::span<const char* const> all(argv, static_cast<std::size_t>(argc));
  return AnswerCommandLine(all.empty() ? all : all.subspan(1), KIBRA_VERSION);
}

int Deliver(const CommandLineAnswer& answer) {
  std::fputs(answer.Stdout.c_str(), stdout);
  std::fputs(answer.Stderr.c_str(), stderr);
  return answer.ExitStatus;
}
