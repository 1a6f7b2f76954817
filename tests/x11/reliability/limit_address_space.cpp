// Preloaded into a program (LD_PRELOAD) by the memory-limit test: once the
// dynamic loader has mapped every library, limits the address space to what
// the process holds then plus KIBRA_ADDRESS_HEADROOM bytes. A limit set
// before exec (ulimit -v) must also cover the loader's own mapping of the
// libraries, which grows with every library the program links; a headroom
// above the loaded program reaches the program's own allocations whatever
// the libraries take. Only kibra itself is limited: the launcher the test
// starts it through takes the preload too, and hands on what it is given.

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

__attribute__((constructor)) void LimitAddressSpace() {
  const char* headroom = std::getenv("KIBRA_ADDRESS_HEADROOM");
  if (headroom == nullptr || std::strcmp(program_invocation_short_name, "kibra") != 0) return;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return;
  unsigned long pages = 0;
  const bool read = std::fscanf(statm, "%lu", &pages) == 1;
  std::fclose(statm);
  if (!read) return;
  const rlim_t held = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
  const rlimit limit{held + std::strtoull(headroom, nullptr, 10),
                     held + std::strtoull(headroom, nullptr, 10)};
  setrlimit(RLIMIT_AS, &limit);
}

}  // namespace
