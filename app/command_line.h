#pragma once
// What the command line asks of the program. Run without arguments, or with
// "--scale N" and "--backend=NAME" alone, it opens its window; "--help" or "--version" alone is
// answered on stdout and ends the program with status 0; anything else is
// refused with the usage on stderr and status 2, before any window system
// is touched. The entry shows the texts through platform::ShowConsoleText,
// which finds the user where a windowed program has no console.

#include <span>
#include <string>
#include <string_view>

#include "platform/core/backend_request.h"
#include "platform/core/scale.h"

// Whether to go on and open the window, and when not, what to print where
// and the status to end with.
struct CommandLineAnswer {
  bool Run = false;
  int ExitStatus = 0;
  std::string Stdout;
  std::string Stderr;
  // "--scale N": the scale the window is to take whatever the system asks.
  platform::ScaleRequest RequestedScale;
  // "--backend=x11" or "--backend=wayland": the window system to show the
  // window through, where the program carries more than one.
  platform::BackendRequest RequestedBackend;
};

inline constexpr int UsageExitStatus = 2;

// `arguments` are those after the program's name; `version` is what
// "--version" reports. "--scale" takes its number as the next argument or
// after "=" ("--scale 2", "--scale=2"), once at most; "--backend" likewise
// its name.
CommandLineAnswer AnswerCommandLine(std::span<const char* const> arguments,
                                    std::string_view version);

// The answer for this build's own version.
CommandLineAnswer AnswerCommandLine(int argc, const char* const* argv);
