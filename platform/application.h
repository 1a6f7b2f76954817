#pragma once
// The application object: owns the backend, creates the main form, runs the
// message loop, and shows the standard error box for a platform error that
// escapes an event handler.

#include <memory>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/error.h"
#include "platform/form.h"

namespace platform {

class ApplicationObject {
 public:
  // Takes the backend that every platform call goes through from now on.
  // Calling it again replaces the backend and forgets the main form.
  void Initialize(std::unique_ptr<Backend> backend);
  bool Initialized() const { return backend_ != nullptr; }
  Backend& GetBackend();

  // The name of the program shown in the task bar, and the error box's title.
  const std::string& Title() const { return title_; }
  void SetTitle(std::string_view title);

  // Creates the main form into `slot`, then runs its creation handler once and
  // starts its timers. `slot` holds the form before the handler runs.
  template <class TFormClass>
  void CreateForm(std::unique_ptr<TFormClass>& slot) {
    slot = std::make_unique<TFormClass>();
    FormCreated(*slot);
  }

  // Runs the message loop until the main window is closed.
  void Run();
  // Dispatches every event already pending, then returns; false once the
  // main window has been closed.
  bool ProcessMessages();

  // Shows the standard error box for an error that a handler did not handle.
  void ShowException(const PlatformError& error);

 private:
  void FormCreated(Form& form);
  // Runs one handler; a platform error ends it and shows the error box.
  template <class Handler>
  void Guarded(Handler&& handler);
  // Returns false for Close.
  bool Dispatch(const Event& event);

  std::unique_ptr<Backend> backend_;
  std::string title_;
  Form* mainForm_ = nullptr;
};

// The one application object of the process.
ApplicationObject& Application();

}  // namespace platform
