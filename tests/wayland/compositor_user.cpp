#include "tests/wayland/compositor_user.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/child_process.h"

namespace e2e {

namespace {

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

}  // namespace

std::optional<CompositorUser> CompositorUser::ForThisTest(const std::string& name,
                                                          std::string& why) {
  if (geteuid() != 0) return CompositorUser({});
  const std::optional<std::string> setpriv = support::FindInPath("setpriv");
  if (!setpriv) {
    why = name + " does not run as root, and setpriv (to run it as nobody) is not installed";
    return std::nullopt;
  }
  return CompositorUser({*setpriv, "--reuid=" + std::to_string(Nobody),
                         "--regid=" + std::to_string(NoGroup), "--clear-groups",
                         "--pdeathsig=KILL"});
}

std::optional<std::string> CompositorUser::MakeRuntimeDir(const std::string& stem,
                                                          std::string& why) const {
  std::error_code noTemp;
  std::string dir = (std::filesystem::temp_directory_path(noTemp) / stem).string() + "-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) {
    why = "could not make a runtime folder";
    return std::nullopt;
  }
  if (!prefix_.empty() && chown(dir.c_str(), Nobody, NoGroup) != 0) {
    why = "could not give the runtime folder to nobody";
    RemoveRuntimeDir(dir);
    return std::nullopt;
  }
  chmod(dir.c_str(), 0700);
  return dir;
}

std::map<std::string, std::string> CompositorClientEnvironment(const std::string& runtimeDir,
                                                                const std::string& socketName) {
  std::map<std::string, std::string> env = support::CurrentEnvironment();
  env.erase("DISPLAY");
  env.erase("WAYLAND_SOCKET");
  env["XDG_RUNTIME_DIR"] = runtimeDir;
  env["WAYLAND_DISPLAY"] = socketName;
  return env;
}

void RemoveRuntimeDir(const std::string& runtimeDir) {
  if (runtimeDir.empty()) return;
  std::error_code error;
  std::filesystem::remove_all(runtimeDir, error);
}

}  // namespace e2e
