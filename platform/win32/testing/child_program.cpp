#include "platform/win32/testing/child_program.h"

#include "platform/win32/win32_api.h"

#include <array>
#include <vector>

#include "platform/win32/testing/headless_console.h"
#include "platform/win32/testing/kernel_handle.h"
#include "platform/win32/testing/message_box_reader.h"
#include "platform/win32/win32_error.h"

namespace platform::win32_test {

namespace {

std::string ReadToEnd(HANDLE handle) {
  std::string text;
  std::array<char, 4096> chunk{};
  DWORD got = 0;
  while (ReadFile(handle, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) &&
         got > 0) {
    text.append(chunk.data(), got);
  }
  return text;
}

struct Started {
  Handle process;
  DWORD id = 0;
};

// The standard handles are exactly those given: none where null.
Started Start(const std::wstring& commandLine, HANDLE in, HANDLE out, HANDLE errors,
              DWORD flags, wchar_t* desktop) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = errors;
  startup.lpDesktop = desktop;
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(L'\0');
  PROCESS_INFORMATION started{};
  const BOOL inherit = in != nullptr || out != nullptr || errors != nullptr;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, inherit, flags, nullptr, nullptr,
                      &startup, &started)) {
    throw LastErrorOf("CreateProcessW");
  }
  CloseHandle(started.hThread);
  return Started{Handle(started.hProcess), started.dwProcessId};
}

int WaitForExit(HANDLE process, int timeoutMs) {
  if (WaitForSingleObject(process, static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0) {
    TerminateProcess(process, 255);
    throw PlatformError(ErrorGenFailure, "the program did not end in time");
  }
  DWORD status = 0;
  if (!GetExitCodeProcess(process, &status)) throw LastErrorOf("GetExitCodeProcess");
  return static_cast<int>(status);
}

// The first shown message box of the process on the calling thread's
// desktop.
HWND FindMessageBoxOf(DWORD processId) {
  struct Search {
    DWORD processId;
    HWND found;
  } search{processId, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& search = *reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != search.processId || !IsShownMessageBox(window)) return TRUE;
        search.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

ChildRun RunOnPipes(const std::wstring& commandLine, int timeoutMs) {
  Pipe in = MakePipe(true);
  Pipe out = MakePipe(false);
  Pipe errors = MakePipe(false);
  Started child = Start(commandLine, in.read.get(), out.write.get(), errors.write.get(), 0, nullptr);
  // The child holds its ends now: the pipes end when it does.
  in = Pipe{};
  out.write.reset();
  errors.write.reset();
  ChildRun run;
  run.Out = ReadToEnd(out.read.get());
  run.Errors = ReadToEnd(errors.read.get());
  run.ExitStatus = WaitForExit(child.process.get(), timeoutMs);
  return run;
}

ChildRun RunUnderConsole(const std::wstring& commandLine, int timeoutMs) {
  HeadlessConsole console;
  console.AttachThisProcess(timeoutMs);
  const SHORT firstRow = ConsoleCursorRow();
  Started child = Start(commandLine, nullptr, nullptr, nullptr, 0, nullptr);
  ChildRun run;
  run.ExitStatus = WaitForExit(child.process.get(), timeoutMs);
  run.ConsoleText = ConsoleLines(firstRow);
  return run;
}

ChildRun RunWithoutConsole(const std::wstring& commandLine, int timeoutMs) {
  // Both stay open until the process ends: the children's windows live on
  // them.
  static const std::wstring name = L"kibra-child-programs";
  static HWINSTA station = [] {
    HWINSTA made = CreateWindowStationW(name.c_str(), 0, WINSTA_ALL_ACCESS, nullptr);
    if (made == nullptr) throw LastErrorOf("CreateWindowStationW");
    if (!SetProcessWindowStation(made)) throw LastErrorOf("SetProcessWindowStation");
    HDESK desktop = CreateDesktopW(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (desktop == nullptr) throw LastErrorOf("CreateDesktopW");
    if (!SetThreadDesktop(desktop)) throw LastErrorOf("SetThreadDesktop");
    return made;
  }();
  (void)station;
  std::wstring desktopPath = name + L"\\" + name;
  FreeConsole();
  Started child =
      Start(commandLine, nullptr, nullptr, nullptr, DETACHED_PROCESS, desktopPath.data());
  ChildRun run;
  const ULONGLONG due = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  while (GetTickCount64() < due) {
    if (WaitForSingleObject(child.process.get(), 20) == WAIT_OBJECT_0) break;
    if (HWND box = FindMessageBoxOf(child.id)) {
      run.Box = ReadMessageBox(box);
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
      break;
    }
  }
  run.ExitStatus = WaitForExit(child.process.get(), timeoutMs);
  return run;
}

int RunOnDesktop(const std::wstring& desktop, const std::wstring& commandLine, int timeoutMs) {
  std::wstring name = desktop;
  Started child = Start(commandLine, GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                        GetStdHandle(STD_ERROR_HANDLE), 0, name.data());
  return WaitForExit(child.process.get(), timeoutMs);
}

}  // namespace platform::win32_test
