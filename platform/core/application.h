#pragma once
// The application object: owns the backend, creates the main form, runs the
// message loop, and shows the standard error box for a platform error that
// escapes an event handler.
//
// The backend is shared by the application object and every form made over
// it, and lives until the last of them is gone; so forms and timers may be
// destroyed before or after the application object, in any order.

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/backend.h"
#include "platform/core/error.h"
#include "platform/core/form.h"

namespace platform {

// The backend with the state of the message loop over it.
struct Session;

class ApplicationObject {
 public:
  ApplicationObject();
  ~ApplicationObject();
  ApplicationObject(const ApplicationObject&) = delete;
  ApplicationObject& operator=(const ApplicationObject&) = delete;

  // Takes the backend that every platform call goes through from now on
  // (made with the scale the user asked for, if any). Calling it again
  // replaces it and forgets the main form; forms made before keep the
  // backend they were made with.
  void Initialize(std::unique_ptr<Backend> backend);
  bool Initialized() const { return session_ != nullptr; }
  // Raises PlatformError when Initialize has not been called.
  Backend& GetBackend();

  // The name of the program shown in the task bar, and the error box's title.
  const std::string& Title() const { return title_; }
  void SetTitle(std::string_view title);

  // Creates the main form into `slot`, then runs its creation handler once and
  // starts its timers. `slot` holds the form before the handler runs. The
  // first form created this way is the main form. An error of the handler is
  // shown in the error box, and creation goes on; but where the main form's
  // handler runs out of memory (std::bad_alloc, or PlatformError with
  // ErrorNotEnoughMemory) the error is raised here instead, no box shown
  // and no timer started, for the program to end.
  template <class TFormClass>
  void CreateForm(std::unique_ptr<TFormClass>& slot) {
    slot = std::make_unique<TFormClass>();
    FormCreated(*slot);
  }

  // Runs the message loop until the main window is closed; returns at once
  // when there is no main form or it has already been closed.
  void Run();
  // Dispatches every event already pending, then returns; false once the
  // main window has been closed.
  bool ProcessMessages();

  // Shows the standard error box for an error that a handler did not handle:
  // titled with Title(), text SystemErrorMessage(code, text). Without a
  // backend, or when the box itself fails, the text goes to standard error.
  void ShowException(const PlatformError& error);

 private:
  friend class Form;

  void FormCreated(Form& form);
  // Runs one handler; an error ends it and shows the error box. A
  // PlatformError keeps its code and text; any other std::exception is shown
  // with its what() and the code ErrorNotEnoughMemory for std::bad_alloc,
  // ErrorInternalError otherwise.
  template <class Handler>
  void Guarded(Handler&& handler);
  // Returns false for Close.
  bool Dispatch(const Event& event);

  std::shared_ptr<Session> session_;
  std::string title_;
};

// The one application object of the process.
ApplicationObject& Application();

}  // namespace platform
