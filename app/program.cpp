#include "app/program.h"

#include <algorithm>
#include <exception>
#include <new>
#include <ostream>
#include <string>

#include "app/Unit1.h"
#include "platform/core/application.h"
#include "platform/core/error.h"

namespace {

// One line, whatever line breaks the text carries.
void ReportFailure(std::ostream& errors, std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  errors << "kibra: " << text << '\n';
}

}  // namespace

int RunProgram(
    const std::function<std::unique_ptr<platform::Backend>(platform::ScaleRequest)>& makeBackend,
    platform::ScaleRequest scale, std::ostream& errors) {
  using platform::Application;
  try {
    Application().Initialize(makeBackend(scale));
    Application().SetTitle("[Kibra]");
    Application().CreateForm(Form1);
    Application().Run();
  } catch (const platform::PlatformError& error) {
    ReportFailure(errors, error.Text());
    return 1;
  } catch (const std::bad_alloc&) {
    // Its own text names a type, not the cause.
    ReportFailure(errors, "not enough memory (the limit on the program's memory is too low)");
    return 1;
  } catch (const std::exception& error) {
    ReportFailure(errors, error.what());
    return 1;
  }
  return 0;
}
