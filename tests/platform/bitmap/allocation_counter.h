#pragma once
// The largest block requested through operator new between Start and Stop.
// Linking allocation_counter.cpp replaces the global operator new and delete
// of the whole test binary.

#include <cstddef>

namespace allocation_counter {

void Start();
std::size_t Stop();  // the largest block since Start

}  // namespace allocation_counter
