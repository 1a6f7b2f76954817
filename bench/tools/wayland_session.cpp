// A private headless sway for the Wayland benchmarks, the tests' own
// (tests/wayland/headless_sway.h): started, its clients' environment
// printed, then kept until this process is ended (SIGTERM or SIGINT), when
// the compositor and its runtime folder go with it.
//
//   kibra_wayland_session [SCALE]
//                           prints XDG_RUNTIME_DIR=..., WAYLAND_DISPLAY=...,
//                           SWAYSOCK=... and then "ready", one a line;
//                           exits 1, saying why, where sway cannot start.
//                           SCALE, the output's whole-number scale (1 unless
//                           given).

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/wayland/headless_sway.h"

int main(int argc, char** argv) {
  // Blocked before sway starts, so that neither is lost; taken by sigwait.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  sigprocmask(SIG_BLOCK, &stops, nullptr);
  std::string why;
  e2e::HeadlessSway::Options options;
  if (argc > 1) options.scale = std::atoi(argv[1]);
  if (options.scale < 1 || options.scale > 8) {
    std::fprintf(stderr, "kibra_wayland_session: the scale must be a whole number from 1 to 8\n");
    return 2;
  }
  const auto sway = e2e::HeadlessSway::Start(why, options);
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
