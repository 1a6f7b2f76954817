#include "tests/reliability/soak/memory_use.h"

#include <malloc.h>

#include <cstddef>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define KIBRA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIBRA_ASAN 1
#endif
#endif

#if KIBRA_ASAN
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace soak {

namespace {

// The value of a "Name:   123 kB" line of /proc/self/status, or -1.
std::int64_t StatusKiB(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name + ":", 0) == 0) return std::stoll(line.substr(name.size() + 1));
  }
  return -1;
}

}  // namespace

bool UnderAddressSanitizer() {
#if KIBRA_ASAN
  return true;
#else
  return false;
#endif
}

MemoryUse CurrentMemoryUse() {
  MemoryUse use;
  use.ResidentKiB = StatusKiB("VmRSS");
  use.PeakResidentKiB = StatusKiB("VmHWM");
#if KIBRA_ASAN
  use.HeapBytes = static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  use.HeapBytes = static_cast<std::int64_t>(mallinfo2().uordblks);
#endif
  return use;
}

}  // namespace soak
