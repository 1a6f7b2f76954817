#pragma once
// Points the program's X connection at a private display for one test, with
// no scale of the desktop's own (GDK_SCALE) carried into it, and puts back
// what the environment held; and the same environment for a program the
// test starts.

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "tests/support/child_process.h"

namespace support {

// One environment variable set, or removed where `value` is nothing, for
// as long as this lives.
class ScopedVariable {
 public:
  ScopedVariable(std::string name, const std::optional<std::string>& value)
      : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) saved_ = old;
    Set(value);
  }
  ~ScopedVariable() { Set(saved_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  void Set(const std::optional<std::string>& value) const {
    if (value) {
      setenv(name_.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  std::string name_;
  std::optional<std::string> saved_;
};

class DisplayEnvironment {
 public:
  explicit DisplayEnvironment(const std::string& display)
      : display_("DISPLAY", display), scale_("GDK_SCALE", std::nullopt) {}

 private:
  ScopedVariable display_;
  ScopedVariable scale_;
};

// This process's environment for a program started on the private X display
// `display`: no compositor named, so that the program takes X11, and no
// scale of the desktop's.
inline std::map<std::string, std::string> ProgramEnvironmentOn(const std::string& display) {
  std::map<std::string, std::string> env = CurrentEnvironment();
  env["DISPLAY"] = display;
  env.erase("WAYLAND_DISPLAY");
  env.erase("GDK_SCALE");
  return env;
}

}  // namespace support
