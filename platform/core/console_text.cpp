#include "platform/core/console_text.h"

#include <cstdio>

namespace platform {

void WriteStandardStreams(std::string_view out, std::string_view errors) {
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  std::fwrite(errors.data(), 1, errors.size(), stderr);
  std::fflush(stderr);
}

}  // namespace platform
