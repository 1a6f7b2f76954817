#pragma once
// Error boxes for tests of the Win32 backend, which cannot press a button:
// each box is read back from its controls and closed through its OK button
// as soon as it shows. Nothing here names a Windows type.

#include <memory>
#include <string>
#include <vector>

namespace platform::win32_test {

// What an error box showed, as read back from its controls.
struct ShownErrorBox {
  std::wstring Title;
  std::wstring Text;
  bool StopIcon = false;  // the system's stop (hand) icon
  int VisibleButtons = 0;
  bool HasOkButton = false;
};

// While one lives, every error box that its thread shows is read back and
// closed. It looks for a box with a timer of its own, which the box's modal
// loop ticks as it dispatches the thread's messages, as every other message
// loop of the thread does. Make it and let it go on the thread that shows
// the boxes; raises PlatformError when Windows refuses the timer. Each box
// stays open for at least `keepOpenMs`.
class ErrorBoxCloser {
 public:
  explicit ErrorBoxCloser(int keepOpenMs = 0);
  ~ErrorBoxCloser();
  ErrorBoxCloser(const ErrorBoxCloser&) = delete;
  ErrorBoxCloser& operator=(const ErrorBoxCloser&) = delete;

  // Every box closed so far, first shown first.
  const std::vector<ShownErrorBox>& ClosedErrorBoxes() const;

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
};

}  // namespace platform::win32_test
