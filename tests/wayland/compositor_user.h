#pragma once
// What the tests' private headless compositors share: they refuse to run as
// root, so under root each runs as the unprivileged user nobody (every
// Debian system has it) through setpriv, in a runtime folder of its own
// (mode 0700, the compositor's user's) that the test, as root, still
// reaches; and the environment of a client of one.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

class CompositorUser {
 public:
  // The user the compositor runs as: nobody under root, else the test's
  // own. Nothing, and why in `why`, where that cannot be: under root without
  // setpriv. `name` names the compositor in `why`.
  static std::optional<CompositorUser> ForThisTest(const std::string& name, std::string& why);

  // A fresh runtime folder in the system's folder for temporary files
  // (short: a socket's path has at most 107 bytes), mode 0700, the
  // compositor's user's; nothing, and why, where it cannot be made.
  std::optional<std::string> MakeRuntimeDir(const std::string& stem, std::string& why) const;
  // The words that run a command as the compositor's user: none where that
  // is the test's own. The change of user clears the signal a child gets
  // when the test dies, so setpriv sets it again after the change.
  const std::vector<std::string>& Prefix() const { return prefix_; }

 private:
  explicit CompositorUser(std::vector<std::string> prefix) : prefix_(std::move(prefix)) {}
  std::vector<std::string> prefix_;
};

// The environment of a client of the compositor whose socket `socketName`
// lies in `runtimeDir`: the test's own, without DISPLAY or WAYLAND_SOCKET.
std::map<std::string, std::string> CompositorClientEnvironment(const std::string& runtimeDir,
                                                                const std::string& socketName);

// Removes a runtime folder and everything in it; nothing for an empty name.
void RemoveRuntimeDir(const std::string& runtimeDir);

}  // namespace e2e
