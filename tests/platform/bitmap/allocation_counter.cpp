#include "tests/platform/bitmap/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {

bool counting = false;
std::size_t largestBlock = 0;

}  // namespace

namespace allocation_counter {

void Start() {
  largestBlock = 0;
  counting = true;
}

std::size_t Stop() {
  counting = false;
  return largestBlock;
}

}  // namespace allocation_counter

void* operator new(std::size_t size) {
  if (counting && size > largestBlock) largestBlock = size;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
