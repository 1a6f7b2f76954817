#include "platform/core/console_text.h"

namespace platform {

// Started from a terminal or a script, the program has its standard streams.
void ShowConsoleText(std::string_view out, std::string_view errors) {
  WriteStandardStreams(out, errors);
}

}  // namespace platform
