#include "tests/platform/bitmap/allocation_counter.h"

#include <cstdlib>
#include <limits>
#include <new>

namespace {

// Each block carries its size in front of it, so that delete knows how many
// bytes it gives back; the header keeps the block's alignment.
constexpr std::size_t HeaderBytes = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
static_assert(HeaderBytes >= sizeof(std::size_t));

bool counting = false;
std::size_t largestBlock = 0;
std::size_t heldBytes = 0;  // counted always, so that frees match
std::size_t heldAtStart = 0;
std::size_t mostHeld = 0;
std::size_t refusedFrom = std::numeric_limits<std::size_t>::max();

}  // namespace

namespace allocation_counter {

void Start() {
  largestBlock = 0;
  heldAtStart = mostHeld = heldBytes;
  refusedFrom = std::numeric_limits<std::size_t>::max();
  counting = true;
}

void RefuseBlocksFrom(std::size_t bytes) { refusedFrom = bytes; }

Counts Stop() {
  counting = false;
  refusedFrom = std::numeric_limits<std::size_t>::max();
  return Counts{largestBlock, mostHeld - heldAtStart};
}

}  // namespace allocation_counter

void* operator new(std::size_t size) {
  if (counting) {
    if (size >= refusedFrom) throw std::bad_alloc();
    if (size > largestBlock) largestBlock = size;
  }
  auto* block = static_cast<unsigned char*>(std::malloc(HeaderBytes + size));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  heldBytes += size;
  if (counting && heldBytes > mostHeld) mostHeld = heldBytes;
  return block + HeaderBytes;
}

void operator delete(void* pointer) noexcept {
  if (pointer == nullptr) return;
  auto* block = static_cast<unsigned char*>(pointer) - HeaderBytes;
  heldBytes -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

void operator delete(void* pointer, std::size_t) noexcept { operator delete(pointer); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void operator delete(void* pointer, const std::nothrow_t&) noexcept { operator delete(pointer); }

void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* pointer) noexcept { operator delete(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { operator delete(pointer); }
