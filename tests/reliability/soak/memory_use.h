#pragma once
// What the process holds in memory right now, for runs that watch it over
// time: resident and peak resident set from /proc/self/status, and the bytes
// the heap has handed out and not had back (from AddressSanitizer's own
// allocator when it is in use, since it replaces malloc).

#include <cstdint>

namespace soak {

struct MemoryUse {
  std::int64_t ResidentKiB = 0;      // VmRSS
  std::int64_t PeakResidentKiB = 0;  // VmHWM
  std::int64_t HeapBytes = 0;        // live heap allocations
};

MemoryUse CurrentMemoryUse();

// True when AddressSanitizer's allocator is in use: freed blocks then wait
// in its quarantine (up to 256 MiB) before reuse, so the resident set grows
// for a long while without any leak, and only the live heap tells.
bool UnderAddressSanitizer();

}  // namespace soak
