#pragma once
// Points the program's X connection at a private display for one test and
// puts back what the environment held.

#include <cstdlib>
#include <optional>
#include <string>

namespace e2e {

class DisplayEnvironment {
 public:
  explicit DisplayEnvironment(const std::string& display) {
    if (const char* old = std::getenv("DISPLAY")) saved_ = old;
    setenv("DISPLAY", display.c_str(), 1);
  }
  ~DisplayEnvironment() {
    if (saved_) {
      setenv("DISPLAY", saved_->c_str(), 1);
    } else {
      unsetenv("DISPLAY");
    }
  }
  DisplayEnvironment(const DisplayEnvironment&) = delete;
  DisplayEnvironment& operator=(const DisplayEnvironment&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace e2e
