#pragma once
// What the application object shares with the forms made over one backend.
// Internal to the platform layer.

#include <memory>
#include <utility>

#include "platform/core/backend.h"

namespace platform {

class Form;

struct Session {
  explicit Session(std::unique_ptr<Backend> backendToOwn) : backend(std::move(backendToOwn)) {}
  std::unique_ptr<Backend> backend;
  // The form whose window receives the events; cleared when it is destroyed.
  Form* mainForm = nullptr;
  // The form whose window exists, if any: there is at most one.
  Form* formWithWindow = nullptr;
  // Set once the main window has been closed.
  bool closed = false;
};

}  // namespace platform
