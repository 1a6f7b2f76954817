#include "platform/posix/resource_shortage.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>

namespace platform {

namespace {

// How many more descriptors the process may open, counted up to `most`.
int SpareDescriptors(int most) {
  std::array<int, 8> taken{};
  int spare = 0;
  while (spare < most && spare < static_cast<int>(taken.size())) {
    const int descriptor = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0) break;
    taken[static_cast<std::size_t>(spare++)] = descriptor;
  }
  for (int i = 0; i < spare; ++i) close(taken[static_cast<std::size_t>(i)]);
  return spare;
}

}  // namespace

bool ShortOfMemory(std::size_t bytes) {
  void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return true;
  munmap(mapped, bytes);
  return false;
}

std::optional<int> ResourceShortage(int descriptors) {
  if (SpareDescriptors(descriptors) < descriptors) return EMFILE;
  if (ShortOfMemory()) return ENOMEM;
  return std::nullopt;
}

}  // namespace platform
