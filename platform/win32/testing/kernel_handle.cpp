#include "platform/win32/testing/kernel_handle.h"

#include "platform/win32/win32_error.h"

namespace platform::win32_test {

Pipe MakePipe(bool childReads) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!CreatePipe(&read, &write, &inherited, 0)) throw LastErrorOf("CreatePipe");
  Pipe pipe{Handle(read), Handle(write)};
  SetHandleInformation(childReads ? write : read, HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

}  // namespace platform::win32_test
