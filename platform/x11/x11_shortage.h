#pragma once
// Why a call of a library failed when the library does not say: the C
// library's converters and Xlib report a module or a file they could not
// open as a wrong argument or a server that did not answer. Asked after
// such a failure, this tells whether the process is out of descriptors
// (EMFILE) or of address space (ENOMEM), the usual causes under a limit.
// Internal to the X11 backend.

#include <optional>

namespace platform {

// EMFILE where fewer than `descriptors` more can be opened, ENOMEM where a
// few megabytes more cannot be mapped; nothing where neither is short.
std::optional<int> ResourceShortage(int descriptors = 1);

}  // namespace platform
