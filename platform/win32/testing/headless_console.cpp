#include "platform/win32/testing/headless_console.h"

#include <array>
#include <string>
#include <vector>

#include "platform/win32/win32_error.h"
#include "platform/win32/win32_text.h"

namespace platform::win32_test {

namespace {

// ProcThreadAttributePseudoConsole, as an input value.
constexpr DWORD_PTR PseudoConsoleAttribute = 0x00020016;

Handle ConsoleScreen() {
  Handle screen(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                            nullptr));
  if (screen.get() == INVALID_HANDLE_VALUE) throw LastErrorOf("CreateFileW (CONOUT$)");
  return screen;
}

CONSOLE_SCREEN_BUFFER_INFO ScreenInfo(HANDLE screen) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(screen, &info)) throw LastErrorOf("GetConsoleScreenBufferInfo");
  return info;
}

}  // namespace

HeadlessConsole::HeadlessConsole() {
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  create_ = reinterpret_cast<CreateFn>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "CreatePseudoConsole")));
  close_ = reinterpret_cast<CloseFn>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "ClosePseudoConsole")));
  if (create_ == nullptr || close_ == nullptr) {
    throw PlatformError(ErrorGenFailure, "this system has no pseudo console");
  }
  input_ = MakePipe(false);
  output_ = MakePipe(false);
  void* console = nullptr;
  if (FAILED(create_(COORD{120, 60}, input_.read.get(), output_.write.get(), 0, &console))) {
    throw PlatformError(ErrorGenFailure, "CreatePseudoConsole failed");
  }
  console_ = std::unique_ptr<void, CloseFn>(console, close_);
  // The console's own copies keep the pipes; what it draws is read and
  // dropped, so that it never waits on a full pipe.
  input_.read.reset();
  output_.write.reset();
  drain_.reset(CreateThread(nullptr, 0, &HeadlessConsole::Drain, output_.read.get(), 0, nullptr));
  if (!drain_) throw LastErrorOf("CreateThread");
  StartKeeper();
}

HeadlessConsole::~HeadlessConsole() {
  FreeConsole();
  if (keeper_) {
    TerminateProcess(keeper_.get(), 0);
    WaitForSingleObject(keeper_.get(), 5000);
  }
  console_.reset();
  input_.write.reset();
  WaitForSingleObject(drain_.get(), 5000);
}

void HeadlessConsole::AttachThisProcess(int timeoutMs) {
  FreeConsole();
  const ULONGLONG due = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  while (!AttachConsole(keeperId_)) {
    // A console is reached only through a live process that holds it: once
    // the keeper has ended, no wait brings it back.
    DWORD status = 0;
    if (WaitForSingleObject(keeper_.get(), 0) == WAIT_OBJECT_0 &&
        GetExitCodeProcess(keeper_.get(), &status)) {
      throw PlatformError(ErrorGenFailure, "the pseudo console's keeper (cmd.exe) ended, status " +
                                               std::to_string(status) +
                                               ", before this process attached to its console");
    }
    if (GetTickCount64() >= due) throw LastErrorOf("AttachConsole (the pseudo console)");
    Sleep(20);
  }
}

DWORD WINAPI HeadlessConsole::Drain(void* pipe) {
  std::array<char, 4096> chunk{};
  DWORD got = 0;
  while (ReadFile(static_cast<HANDLE>(pipe), chunk.data(), static_cast<DWORD>(chunk.size()),
                  &got, nullptr) &&
         got > 0) {
  }
  return 0;
}

void HeadlessConsole::StartKeeper() {
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<unsigned char> list(size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list.data());
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size)) {
    throw LastErrorOf("InitializeProcThreadAttributeList");
  }
  if (!UpdateProcThreadAttribute(attributes, 0, PseudoConsoleAttribute, console_.get(),
                                 sizeof(void*), nullptr, nullptr)) {
    DeleteProcThreadAttributeList(attributes);
    throw LastErrorOf("UpdateProcThreadAttribute");
  }
  // The keeper is handed none of this process's standard handles: without
  // that it is given this process's own input (under the tests' runner, one
  // already at its end), reads the end and quits at once, taking the console
  // with it, and an attach wins only where it comes first. Its pause reads
  // the console's own input, which nobody writes.
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof(startup);
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.lpAttributeList = attributes;
  std::wstring line = L"cmd.exe /d /q /c pause<CONIN$ >nul";
  PROCESS_INFORMATION started{};
  const BOOL made = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE,
                                   EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                                   &startup.StartupInfo, &started);
  DeleteProcThreadAttributeList(attributes);
  if (!made) throw LastErrorOf("CreateProcessW (the console's keeper)");
  CloseHandle(started.hThread);
  keeper_.reset(started.hProcess);
  keeperId_ = started.dwProcessId;
}

SHORT ConsoleCursorRow() {
  const CONSOLE_SCREEN_BUFFER_INFO info = ScreenInfo(ConsoleScreen().get());
  return info.dwCursorPosition.X > 0 ? static_cast<SHORT>(info.dwCursorPosition.Y + 1)
                                     : info.dwCursorPosition.Y;
}

std::string ConsoleLines(SHORT firstRow) {
  const Handle screen = ConsoleScreen();
  const CONSOLE_SCREEN_BUFFER_INFO info = ScreenInfo(screen.get());
  const SHORT lastRow = info.dwCursorPosition.X > 0 ? info.dwCursorPosition.Y
                                                     : static_cast<SHORT>(info.dwCursorPosition.Y - 1);
  std::wstring text;
  std::vector<wchar_t> row(static_cast<std::size_t>(info.dwSize.X));
  for (SHORT y = firstRow; y <= lastRow; ++y) {
    DWORD got = 0;
    if (!ReadConsoleOutputCharacterW(screen.get(), row.data(), static_cast<DWORD>(row.size()),
                                     COORD{0, y}, &got)) {
      throw LastErrorOf("ReadConsoleOutputCharacterW");
    }
    std::wstring line(row.data(), got);
    line.erase(line.find_last_not_of(L' ') + 1);
    text += line;
    text += L'\n';
  }
  return WideToUtf8(text);
}

}  // namespace platform::win32_test
