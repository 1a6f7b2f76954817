#pragma once
// Owners of the kernel handles the Win32 probes hold (processes, threads,
// pipes), each closed when its owner ends. Internal to the probes.

#include "platform/win32/win32_api.h"

#include <memory>
#include <type_traits>

namespace platform::win32_test {

struct HandleCloser {
  void operator()(HANDLE handle) const {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};
using Handle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

struct Pipe {
  Handle read;
  Handle write;
};

// A pipe of which only the end a child reads (`childReads`) or writes is
// inherited. Raises PlatformError when Windows refuses.
Pipe MakePipe(bool childReads);

}  // namespace platform::win32_test
