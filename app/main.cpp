// The program entry: initialise the platform, name the application, create
// the main window, run until it is closed.

#include <cstdio>

#include "app/Unit1.h"
#include "app/command_line.h"
#include "platform/application.h"
#include "platform/native_backend.h"

int main(int argc, char** argv) {
  const CommandLineAnswer answer = AnswerCommandLine(argc, argv);
  if (!answer.Run) return Deliver(answer);
  using platform::Application;
  try {
    Application().Initialize(platform::MakeNativeBackend());
    Application().SetTitle("[Kibra]");
    Application().CreateForm(Form1);
  } catch (const platform::PlatformError& error) {
    std::fprintf(stderr, "kibra: %s\n", error.Text().c_str());
    return 1;
  }
  Application().Run();
  return 0;
}
