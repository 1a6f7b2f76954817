#pragma once
// The one error type of the platform layer: a failed platform call carries the
// platform's code and its text. The application object catches it around
// every event handler and shows the standard error box.

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// The codes the backends raise. They are numbered like the Windows system
// error codes of the same meaning, so that a box reads alike whatever the
// backend.
constexpr int ErrorFileNotFound = 2;       // a file cannot be opened or read
constexpr int ErrorAccessDenied = 5;       // the pointer cannot be read; a path is no regular file
constexpr int ErrorNotEnoughMemory = 8;    // an allocation failed
constexpr int ErrorInvalidData = 13;       // the data is not an image we accept
constexpr int ErrorNotReady = 21;          // no backend, or no window yet
constexpr int ErrorGenFailure = 31;        // a call of the windowing system failed
constexpr int ErrorNotSupported = 50;      // no usable display or driver
constexpr int ErrorInvalidParameter = 87;  // a malformed argument: a bitmap handle, a row, a size
constexpr int ErrorAlreadyExists = 183;    // a second main window
constexpr int ErrorInternalError = 1359;   // an exception that is not a platform error

class PlatformError : public std::runtime_error {
 public:
  // what() is SystemErrorMessage(code, text).
  PlatformError(int code, std::string text);
  int Code() const { return code_; }
  const std::string& Text() const { return text_; }

 private:
  int code_;
  std::string text_;
};

// "System Error.  Code: <code>.\r\n<text>", with a full stop appended to the
// text when its last byte, read as unsigned, sorts above the full stop.
std::string SystemErrorMessage(int code, std::string_view text);

// The text with each "\r\n" (the message's line break, as Windows boxes
// take it) as a plain "\n", for boxes that break lines at a line feed.
std::string WithLineFeeds(std::string_view text);

}  // namespace platform
