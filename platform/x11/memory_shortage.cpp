#include "platform/x11/memory_shortage.h"

#include <sys/mman.h>

namespace platform {

bool ShortOfMemory(std::size_t bytes) {
  void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return true;
  munmap(mapped, bytes);
  return false;
}

}  // namespace platform
