#pragma once
// What the program says when it opens no window: the answer to "--help" or
// "--version" for standard output, a refused command line for standard
// error. Where that reaches the user depends on the system: a terminal's
// program has its standard streams, but a windowed Windows program is
// given no console, so each native backend's room defines ShowConsoleText
// for its system, as it defines MakeNativeBackend, and the build links the
// one it picks.

#include <string_view>

namespace platform {

// Shows `out` as standard output and `errors` as standard error would, as
// far as the system lets the program reach its user; either may be empty.
void ShowConsoleText(std::string_view out, std::string_view errors);

// The standard streams themselves, written and flushed: what
// ShowConsoleText does where they reach the user.
void WriteStandardStreams(std::string_view out, std::string_view errors);

}  // namespace platform
