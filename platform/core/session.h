#pragma once
// What the application object shares with the forms made over one backend.
// Internal to the platform layer.

#include <memory>
#include <utility>

#include "platform/core/backend.h"

namespace platform {

class Form;

struct Session {
  Session(std::unique_ptr<Backend> backendToOwn, ScaleRequest scale)
      : backend(std::move(backendToOwn)), requestedScale(scale) {}
  std::unique_ptr<Backend> backend;
  // What every window made over the backend is asked to take.
  ScaleRequest requestedScale;
  // The form whose window receives the events; cleared when it is destroyed.
  Form* mainForm = nullptr;
  // The form whose window exists, if any: there is at most one.
  Form* formWithWindow = nullptr;
  // Set once the main window has been closed.
  bool closed = false;
};

}  // namespace platform
