// The program entry: initialise the platform, name the application, create
// the main window, run until it is closed.

#include <cstdio>
#include <memory>

#include "app/Unit1.h"
#include "platform/application.h"
#include "platform/sdl_backend.h"

int main() {
  using platform::Application;
  try {
    Application().Initialize(std::make_unique<platform::SdlBackend>());
    Application().SetTitle("[Kibra]");
    Application().CreateForm(Form1);
  } catch (const platform::PlatformError& error) {
    std::fprintf(stderr, "kibra: %s\n", error.Text().c_str());
    return 1;
  }
  Application().Run();
  return 0;
}
