#pragma once
// Another program started by a test in each of the ways a user starts
// kibra.exe, and what it said read back: on pipes (a script, a redirected
// command), on a console of the test's own that the program is handed no
// handle to (a command prompt), and with neither (Explorer, a shortcut),
// where its message box is read back and closed. Nothing here names a
// Windows type.

#include <optional>
#include <string>

#include "platform/win32/testing/error_box_closer.h"

namespace platform::win32_test {

struct ChildRun {
  int ExitStatus = -1;
  // On pipes: what the program wrote to its standard output and error.
  std::string Out;
  std::string Errors;
  // On a console: the console's lines after it ended, each without the
  // spaces that fill it out, each ended by "\n".
  std::string ConsoleText;
  // Without either: the message box it showed, closed with its OK button.
  std::optional<ShownErrorBox> Box;
};

// Each waits at most `timeoutMs` for the program to end and raises
// PlatformError when Windows refuses a step or the program does not end.
// `commandLine` is the whole command line, the program's path first.

// Standard input, output and error on pipes.
ChildRun RunOnPipes(const std::wstring& commandLine, int timeoutMs);
// Given a new console of this process's own, and no standard handles.
ChildRun RunUnderConsole(const std::wstring& commandLine, int timeoutMs);
// With no console to reach and no standard handles, on a desktop nobody
// sees; the first message box it shows there is read back and closed.
ChildRun RunWithoutConsole(const std::wstring& commandLine, int timeoutMs);

// Runs the program on the desktop `desktop` (as `explorer /desktop=name`
// makes it), with this process's standard handles, and gives its exit
// status.
int RunOnDesktop(const std::wstring& desktop, const std::wstring& commandLine, int timeoutMs);

}  // namespace platform::win32_test
