#pragma once
// Why a call of a library failed when the library does not say: the C
// library's converters and Xlib report a module or a file they could not
// open as a wrong argument or a server that did not answer. Asked after
// such a failure, this tells whether the process is out of descriptors
// (EMFILE) or of address space (ENOMEM), the usual causes under a limit.
// Internal to the Linux backends.

#include <cstddef>
#include <optional>

namespace platform {

// What the memory probe maps: more than the failing calls need at once (a
// converter's module, a connection's buffers, fontconfig's parse buffers),
// so that a failure of theirs under a limit shows as a failed probe too.
inline constexpr std::size_t CallMemory = std::size_t{4} << 20;

// Whether the process could not map `bytes` more.
bool ShortOfMemory(std::size_t bytes = CallMemory);

// What follows the system's words for ENOMEM in a line that ends the
// program.
inline constexpr const char* MemoryLimitTooLow = " (the limit on the program's memory is too low)";

// EMFILE where fewer than `descriptors` more can be opened, ENOMEM where a
// few megabytes more cannot be mapped; nothing where neither is short.
std::optional<int> ResourceShortage(int descriptors = 1);

}  // namespace platform
