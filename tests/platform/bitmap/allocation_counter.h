#pragma once
// What a piece of code asks of operator new between Start and Stop: the
// largest block, and the most bytes held at once beyond those held at Start.
// It can also refuse every block from a given size on, as a full memory
// would. Linking allocation_counter.cpp replaces the global operator new
// and delete of the whole test binary.

#include <cstddef>

namespace allocation_counter {

struct Counts {
  std::size_t LargestBlock = 0;
  std::size_t PeakBytes = 0;  // the most bytes held at once, over those held at Start
};

void Start();  // counts from here, refusing nothing
// From here to Stop, a request for `bytes` or more throws std::bad_alloc.
void RefuseBlocksFrom(std::size_t bytes);
Counts Stop();

}  // namespace allocation_counter
