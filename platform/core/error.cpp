#include "platform/core/error.h"

#include <utility>

namespace platform {

PlatformError::PlatformError(int code, std::string text)
    : std::runtime_error(SystemErrorMessage(code, text)), code_(code), text_(std::move(text)) {}

std::string SystemErrorMessage(int code, std::string_view text) {
  std::string message = "System Error.  Code: " + std::to_string(code) + ".\r\n";
  message += text;
  // Bytes are compared unsigned, so a text ending in a multi-byte character
  // (lead or trail byte at 0x80 or above) gets its full stop too.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
    message += '.';
  }
  return message;
}

std::string WithLineFeeds(std::string_view text) {
  std::string lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i];
  }
  return lines;
}

}  // namespace platform
