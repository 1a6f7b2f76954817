// A private headless sway for the Wayland benchmarks, the tests' own
// (tests/wayland/headless_sway.h): started, its clients' environment
// printed, then kept until this process is ended (SIGTERM or SIGINT), when
// the compositor and its runtime folder go with it.
//
//   kibra_wayland_session   prints XDG_RUNTIME_DIR=..., WAYLAND_DISPLAY=...,
//                           SWAYSOCK=... and then "ready", one a line;
//                           exits 1, saying why, where sway cannot start

#include <signal.h>

#include <cstdio>
#include <string>

#include "tests/wayland/headless_sway.h"

int main() {
  // Blocked before sway starts, so that neither is lost; taken by sigwait.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  sigprocmask(SIG_BLOCK, &stops, nullptr);
  std::string why;
  const auto sway = e2e::HeadlessSway::Start(why, e2e::HeadlessSway::Options{});
  if (!sway) {
    std::fprintf(stderr, "kibra_wayland_session: %s\n", why.c_str());
    return 1;
  }
  std::printf("XDG_RUNTIME_DIR=%s\nWAYLAND_DISPLAY=%s\nSWAYSOCK=%s\nready\n",
              sway->RuntimeDir().c_str(), sway->SocketName().c_str(),
              sway->IpcSocket().c_str());
  std::fflush(stdout);
  int signal = 0;
  sigwait(&stops, &signal);
  return 0;
}
