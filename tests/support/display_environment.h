#pragma once
// Points SDL at a private display for one test and puts back what the
// environment held.

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

class DisplayEnvironment {
 public:
  explicit DisplayEnvironment(const std::string& display) {
    for (const char* name : {"DISPLAY", "SDL_VIDEODRIVER"}) {
      if (const char* old = std::getenv(name)) saved_.push_back({name, old});
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
  }
  ~DisplayEnvironment() {
    unsetenv("DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }
  DisplayEnvironment(const DisplayEnvironment&) = delete;
  DisplayEnvironment& operator=(const DisplayEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

}  // namespace e2e
