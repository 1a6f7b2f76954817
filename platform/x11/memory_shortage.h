#pragma once
// Whether a failure of a library call was for lack of memory. Under a limit
// on the address space (ulimit -v) the libraries fail in their own words or
// in none: the C library's converter cannot be loaded and is "not
// supported", Xlib's display cannot be opened and "nothing answers",
// fontconfig reads its configuration as faulty. A probe of the address
// space after the failure tells the real cause. Internal to the X11 backend.

#include <cstddef>

namespace platform {

// What the probes map: more than the failing calls need at once (a
// converter's module, a connection's buffers), so that a failure of theirs
// under a limit shows as a failed probe too.
inline constexpr std::size_t CallMemory = std::size_t{4} << 20;

// Whether the process could not map `bytes` more.
bool ShortOfMemory(std::size_t bytes = CallMemory);

// " (the limit on the program's memory is too low)": what follows the
// system's words for ENOMEM in a line that ends the program.
inline constexpr const char* MemoryLimitTooLow = " (the limit on the program's memory is too low)";

}  // namespace platform
