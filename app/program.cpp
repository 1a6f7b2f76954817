#include "app/program.h"

#include <cstddef>
#include <cstdlib>
#include <exception>
#include <new>
#include <ostream>
#include <string_view>

#include "app/Unit1.h"
#include "platform/core/application.h"
#include "platform/core/error.h"

namespace {

// One line, whatever line breaks the text carries; written without taking
// memory, which may be what ran out.
void ReportFailure(std::ostream& errors, std::string_view text) {
  errors << "kibra: ";
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find_first_of("\r\n", start);
    errors << text.substr(start, end == std::string_view::npos ? end : end - start);
    if (end == std::string_view::npos) break;
    errors << ' ';
    start = end + 1;
  }
  errors << '\n';
}

// More than the C++ runtime takes at load time for raising exceptions when
// memory is short (some 73 KB): a heap that cannot give this now could not
// give that then.
constexpr std::size_t ExceptionReserve = std::size_t{256} << 10;

}  // namespace

bool HeapAnswers() {
  // Kept in a volatile, or the compiler may drop the allocation.
  void* volatile probe = std::malloc(ExceptionReserve);
  const bool answered = probe != nullptr;
  std::free(probe);
  return answered;
}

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
