#include "platform/win32/testing/child_program.h"

#include "platform/win32/win32_api.h"

#include <array>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/win32/testing/message_box_reader.h"
#include "platform/win32/win32_error.h"
#include "platform/win32/win32_text.h"

namespace platform::win32_test {

namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};
using Handle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

// A pipe whose one end the child inherits.
struct Pipe {
  Handle read;
  Handle write;
};

Pipe MakePipe(bool childReads) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!CreatePipe(&read, &write, &inherited, 0)) throw LastErrorOf("CreatePipe");
  Pipe pipe{Handle(read), Handle(write)};
  // Only the child's end is inherited.
  SetHandleInformation(childReads ? write : read, HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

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

// A console that no window shows, as a command prompt's would be: a
// pseudo console, kept by a program that waits on it without a word
// (cmd.exe pausing), and attached to by this process while this lives.
// Loaded by name: only Windows 10 (1809) and Wine have it, and the tests
// run under Wine.
class HeadlessConsole {
 public:
  HeadlessConsole() {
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
    if (FAILED(create_(COORD{120, 60}, input_.read.get(), output_.write.get(), 0, &console_))) {
      throw PlatformError(ErrorGenFailure, "CreatePseudoConsole failed");
    }
    // The console's own copies keep the pipes; what it draws is read and
    // dropped, so that it never waits on a full pipe.
    input_.read.reset();
    output_.write.reset();
    drain_.reset(CreateThread(nullptr, 0, &HeadlessConsole::Drain, output_.read.get(), 0, nullptr));
    if (!drain_) throw LastErrorOf("CreateThread");
    StartKeeper();
  }

  ~HeadlessConsole() {
    FreeConsole();
    if (keeper_) {
      TerminateProcess(keeper_.get(), 0);
      WaitForSingleObject(keeper_.get(), 5000);
    }
    close_(console_);
    input_.write.reset();
    WaitForSingleObject(drain_.get(), 5000);
  }

  HeadlessConsole(const HeadlessConsole&) = delete;
  HeadlessConsole& operator=(const HeadlessConsole&) = delete;

  // From now until this ends, this process's console is this one.
  void AttachThisProcess(int timeoutMs) {
    FreeConsole();
    const ULONGLONG due = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
    while (!AttachConsole(keeperId_)) {
      if (GetTickCount64() >= due) throw LastErrorOf("AttachConsole (the pseudo console)");
      Sleep(20);
    }
  }

 private:
  using CreateFn = HRESULT(WINAPI*)(COORD, HANDLE, HANDLE, DWORD, void**);
  using CloseFn = void(WINAPI*)(void*);
  // ProcThreadAttributePseudoConsole, as an input value.
  static constexpr DWORD_PTR PseudoConsoleAttribute = 0x00020016;

  static DWORD WINAPI Drain(void* pipe) {
    std::array<char, 4096> chunk{};
    DWORD got = 0;
    while (ReadFile(static_cast<HANDLE>(pipe), chunk.data(), static_cast<DWORD>(chunk.size()),
                    &got, nullptr) &&
           got > 0) {
    }
    return 0;
  }

  void StartKeeper() {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<unsigned char> list(size);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list.data());
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size)) {
      throw LastErrorOf("InitializeProcThreadAttributeList");
    }
    if (!UpdateProcThreadAttribute(attributes, 0, PseudoConsoleAttribute, console_,
                                   sizeof(console_), nullptr, nullptr)) {
      DeleteProcThreadAttributeList(attributes);
      throw LastErrorOf("UpdateProcThreadAttribute");
    }
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(startup);
    startup.lpAttributeList = attributes;
    std::wstring line = L"cmd.exe /d /q /c pause>nul";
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

  CreateFn create_ = nullptr;
  CloseFn close_ = nullptr;
  Pipe input_;
  Pipe output_;
  void* console_ = nullptr;
  Handle drain_;
  Handle keeper_;
  DWORD keeperId_ = 0;
};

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

// The row the next text would start on.
SHORT ConsoleCursorRow() {
  const CONSOLE_SCREEN_BUFFER_INFO info = ScreenInfo(ConsoleScreen().get());
  return info.dwCursorPosition.X > 0 ? static_cast<SHORT>(info.dwCursorPosition.Y + 1)
                                     : info.dwCursorPosition.Y;
}

// Every line of the console from `firstRow` down to its cursor, without the
// spaces that fill each out.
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
