#pragma once
// A console that no window shows, as a command prompt's would be, and the
// lines written on it read back. Internal to the Win32 probes.

#include "platform/win32/win32_api.h"

#include <memory>
#include <string>

#include "platform/win32/testing/kernel_handle.h"

namespace platform::win32_test {

// A pseudo console, kept by a program that waits on it without a word
// (cmd.exe pausing), and attached to by this process while this lives.
// Loaded by name: only Windows 10 (1809) and Wine have it, and the tests
// run under Wine. Raises PlatformError when Windows refuses a step.
class HeadlessConsole {
 public:
  HeadlessConsole();
  ~HeadlessConsole();
  HeadlessConsole(const HeadlessConsole&) = delete;
  HeadlessConsole& operator=(const HeadlessConsole&) = delete;

  // From now until this ends, this process's console is this one.
  void AttachThisProcess(int timeoutMs);

 private:
  using CreateFn = HRESULT(WINAPI*)(COORD, HANDLE, HANDLE, DWORD, void**);
  using CloseFn = void(WINAPI*)(void*);

  static DWORD WINAPI Drain(void* pipe);
  void StartKeeper();

  CreateFn create_ = nullptr;
  CloseFn close_ = nullptr;
  Pipe input_;
  Pipe output_;
  std::unique_ptr<void, CloseFn> console_{nullptr, nullptr};
  Handle drain_;
  Handle keeper_;
  DWORD keeperId_ = 0;
};

// The row of the attached console that the next text starts on.
SHORT ConsoleCursorRow();
// Every line of the attached console from `firstRow` down to its cursor,
// each without the spaces that fill it out and ended by "\n", in UTF-8.
std::string ConsoleLines(SHORT firstRow);

}  // namespace platform::win32_test
