#include "platform/core/application.h"

#include <exception>
#include <iostream>
#include <new>
#include <utility>

#include "platform/core/session.h"

namespace platform {

namespace {

bool OutOfMemory(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (const PlatformError& error) {
    return error.Code() == ErrorNotEnoughMemory;
  } catch (...) {
    return false;
  }
}

}  // namespace

ApplicationObject::ApplicationObject() = default;
ApplicationObject::~ApplicationObject() = default;

template <class Handler>
void ApplicationObject::Guarded(Handler&& handler) {
  try {
    handler();
  } catch (const PlatformError& error) {
    ShowException(error);
  } catch (const std::bad_alloc& error) {
    ShowException(PlatformError(ErrorNotEnoughMemory, error.what()));
  } catch (const std::exception& error) {
    ShowException(PlatformError(ErrorInternalError, error.what()));
  }
}

void ApplicationObject::Initialize(std::unique_ptr<Backend> backend) {
  if (!backend) throw PlatformError(ErrorInvalidParameter, "No backend was given");
  session_ = std::make_shared<Session>(std::move(backend));
  if (!title_.empty()) session_->backend->SetApplicationTitle(title_);
}

Backend& ApplicationObject::GetBackend() {
  if (!session_) {
    throw PlatformError(ErrorNotReady, "The application object has not been initialised");
  }
  return *session_->backend;
}

void ApplicationObject::SetTitle(std::string_view title) {
  title_ = title;
  if (session_) session_->backend->SetApplicationTitle(title_);
}

void ApplicationObject::FormCreated(Form& form) {
  Session& session = *form.session_;
  const bool isMain = session.mainForm == nullptr;
  if (isMain) session.mainForm = &form;
  std::exception_ptr failure;
  try {
    if (form.OnCreate) form.OnCreate();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // A main window whose creation ran out of memory lacks what it draws
    // with, and the box would need memory too (its fonts): the program ends.
    if (isMain && OutOfMemory(failure)) std::rethrow_exception(failure);
    Guarded([&] { std::rethrow_exception(failure); });
  }
  for (TTimer* timer : form.Timers()) {
    Guarded([&] { timer->Activate(); });
  }
}

void ApplicationObject::Run() {
  if (!session_) return;
  Session& session = *session_;
  while (session.mainForm != nullptr && !session.closed) {
    if (!Dispatch(session.backend->WaitEvent())) break;
  }
}

bool ApplicationObject::ProcessMessages() {
  if (!session_) return false;
  Session& session = *session_;
  while (!session.closed) {
    std::optional<Event> event = session.backend->PollEvent();
    if (!event || !Dispatch(*event)) break;
  }
  return !session.closed;
}

void ApplicationObject::ShowException(const PlatformError& error) {
  const std::string text = SystemErrorMessage(error.Code(), error.Text());
  try {
    if (session_) {
      session_->backend->ShowErrorBox(title_, text);
      return;
    }
  } catch (const std::exception& boxError) {
    std::cerr << title_ << ": the error box failed: " << boxError.what() << '\n';
  }
  std::cerr << title_ << ": " << text << '\n';
}

bool ApplicationObject::Dispatch(const Event& event) {
  Session& session = *session_;
  if (event.What == Event::Kind::Close) {
    session.closed = true;
    return false;
  }
  Form* form = session.mainForm;
  if (form == nullptr) return true;
  switch (event.What) {
    case Event::Kind::Timer:
      for (TTimer* timer : form->Timers()) {
        if (timer->BackendId() == event.TimerId && timer->OnTimer) {
          Guarded([&] { timer->OnTimer(); });
          break;
        }
      }
      break;
    case Event::Kind::Paint:
      if (form->OnPaint) Guarded([&] { form->OnPaint(); });
      break;
    case Event::Kind::MouseDown:
      if (form->OnMouseDown) {
        Guarded([&] {
          form->OnMouseDown(event.Button, event.Shift, event.Position.X, event.Position.Y);
        });
      }
      break;
    case Event::Kind::Char:
      if (form->OnKeyPress) {
        char key = event.Character;
        Guarded([&] { form->OnKeyPress(key); });
      }
      break;
    case Event::Kind::Close:
      break;
  }
  return true;
}

ApplicationObject& Application() {
  static ApplicationObject application;
  return application;
}

}  // namespace platform
