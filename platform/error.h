#pragma once
// The one error type of the platform layer: a failed platform call carries the
// platform's code and its text. The application object catches it around
// every event handler and shows the standard error box.

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class PlatformError : public std::runtime_error {
 public:
  PlatformError(int code, std::string text);
  int Code() const { return code_; }
  const std::string& Text() const { return text_; }

 private:
  int code_;
  std::string text_;
};

// "System Error.  Code: <code>.\r\n<text>", with a full stop appended to the
// text when its last character sorts above the full stop.
std::string SystemErrorMessage(int code, std::string_view text);

}  // namespace platform
