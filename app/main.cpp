// The program entry: kibra over the backend of the system it was built for.

#include <cstdio>
#include <iostream>

#include "app/command_line.h"
#include "app/program.h"
#include "platform/core/console_text.h"
#include "platform/core/native_backend.h"

int main(int argc, char** argv) {
  if (!HeapAnswers()) {
    std::fputs("kibra: not enough memory to start\n", stderr);
    return 1;
  }
  const CommandLineAnswer answer = AnswerCommandLine(argc, argv);
  if (!answer.Run) {
    platform::ShowConsoleText(answer.Stdout, answer.Stderr);
    return answer.ExitStatus;
  }
  return RunProgram(
      [&answer](platform::ScaleRequest scale) {
        return platform::MakeNativeBackend(scale, answer.RequestedBackend);
      },
      answer.RequestedScale, std::cerr);
}
