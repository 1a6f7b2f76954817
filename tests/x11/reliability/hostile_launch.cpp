// Starts a program in a process set up as a careless or hostile parent
// might leave it, for the reliability tests:
//
//   hostile_launch [--close FD]... [--block-stop-signals] [--file-size-limit BYTES]
//                  [--open-files-limit N] [--address-space-limit BYTES]
//                  -- PROGRAM ARGUMENT...
//
// --close closes a descriptor (2: standard error), --block-stop-signals
// blocks SIGTERM and SIGINT in the mask the program inherits, and the
// limits set RLIMIT_FSIZE, RLIMIT_NOFILE and RLIMIT_AS. Then it becomes
// PROGRAM.

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

int main(int argc, char** argv) {
  int at = 1;
  for (; at < argc && std::string_view(argv[at]) != "--"; ++at) {
    const std::string_view option = argv[at];
    if (option == "--close" && at + 1 < argc) {
      close(std::atoi(argv[++at]));
    } else if (option == "--block-stop-signals") {
      sigset_t stops;
      sigemptyset(&stops);
      sigaddset(&stops, SIGTERM);
      sigaddset(&stops, SIGINT);
      sigprocmask(SIG_BLOCK, &stops, nullptr);
    } else if (const int resource = option == "--file-size-limit"       ? RLIMIT_FSIZE
                                    : option == "--open-files-limit"    ? RLIMIT_NOFILE
                                    : option == "--address-space-limit" ? RLIMIT_AS
                                                                        : -1;
               resource >= 0 && at + 1 < argc) {
      const rlim_t value = std::strtoull(argv[++at], nullptr, 10);
      const rlimit limit{value, value};
      if (setrlimit(static_cast<__rlimit_resource_t>(resource), &limit) != 0) {
        std::perror("hostile_launch: setrlimit");
        return 127;
      }
    } else {
      std::fprintf(stderr, "hostile_launch: unknown option %s\n", argv[at]);
      return 127;
    }
  }
  if (at + 1 >= argc) {
    std::fprintf(stderr, "hostile_launch: no program given after --\n");
    return 127;
  }
  execv(argv[at + 1], argv + at + 1);
  std::perror("hostile_launch: execv");
  return 127;
}
