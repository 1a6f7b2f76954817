#include "tests/x11/e2e/window_manager.h"

#include <signal.h>

#include <thread>

namespace support {

namespace {

using namespace std::chrono_literals;

constexpr auto StartTimeout = 10s;

}  // namespace

std::unique_ptr<WindowManager> WindowManager::Start(VirtualDisplay& display, std::string& why) {
  const std::optional<std::string> openbox = FindInPath("openbox");
  if (!openbox) {
    why = "openbox was not found in PATH";
    return nullptr;
  }
  std::map<std::string, std::string> env = CurrentEnvironment();
  env["DISPLAY"] = display.Name();
  std::optional<ChildProcess> process =
      ChildProcess::Start({*openbox, "--sm-disable"}, env, MakeTempFile("openbox"), SIGTERM);
  if (!process) {
    why = "openbox could not be started";
    return nullptr;
  }
  process->SetStopSignal(SIGTERM, 3s);
  const Window root = DefaultRootWindow(display.Connection());
  const auto deadline = std::chrono::steady_clock::now() + StartTimeout;
  while (process->Running() && std::chrono::steady_clock::now() < deadline) {
    const auto check = display.NumberProperty(root, "_NET_SUPPORTING_WM_CHECK", "WINDOW");
    if (check && !check->empty()) break;
    std::this_thread::sleep_for(20ms);
  }
  // A probe window, mapped again until the manager frames it (WM_STATE).
  Display* x = display.Connection();
  const Window probe = XCreateSimpleWindow(x, root, 0, 0, 10, 10, 0, 0, 0);
  while (process->Running() && std::chrono::steady_clock::now() < deadline) {
    XMapWindow(x, probe);
    XSync(x, False);
    std::this_thread::sleep_for(50ms);
    if (display.NumberProperty(probe, "WM_STATE", "WM_STATE")) {
      XDestroyWindow(x, probe);
      XSync(x, False);
      return std::unique_ptr<WindowManager>(new WindowManager(std::move(*process)));
    }
  }
  XDestroyWindow(x, probe);
  why = "openbox did not come up on " + display.Name() + ": " + process->Output();
  return nullptr;
}

}  // namespace support
