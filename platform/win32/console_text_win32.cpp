#include "platform/core/console_text.h"

#include "platform/win32/win32_api.h"

#include <algorithm>
#include <string>

#include "platform/win32/win32_text.h"

// kibra.exe is a windowed program: Windows gives it no console of its own.
// Each text goes, in this order, to
// - the standard handle the program was started with, where it has one (a
//   file or a pipe it was redirected to, or a console it was handed);
// - else the console of the program that started it (a command prompt),
//   attached to, with the missing standard handles set to it;
// - else, started from Explorer or a shortcut, a message box that shows it.

namespace platform {

namespace {

bool IsUsable(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// Line ends as a Windows program's text mode writes them to a file or a
// pipe.
std::string WithCrLf(std::string_view text) {
  std::string windows;
  windows.reserve(text.size() + text.size() / 32);
  for (const char c : text) {
    if (c == '\n') windows += '\r';
    windows += c;
  }
  return windows;
}

// The whole text, or false. A console takes UTF-16, whatever its code page;
// a file or a pipe takes the bytes, with Windows' line ends.
bool WriteAll(HANDLE handle, std::string_view lines) {
  if (IsConsole(handle)) {
    const std::wstring wide = Utf8ToWide(lines);
    for (std::size_t done = 0; done < wide.size();) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 4096));
      if (!WriteConsoleW(handle, wide.data() + done, chunk, &written, nullptr) || written == 0) {
        return false;
      }
      done += written;
    }
    return true;
  }
  const std::string text = WithCrLf(lines);
  for (std::size_t done = 0; done < text.size();) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1 << 16));
    if (!WriteFile(handle, text.data() + done, chunk, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

// The console of the program that started this one, for the standard
// handles that are missing; false where there is no such console. Each
// missing handle becomes the console's screen buffer, as a console
// program's would be, so that anything that writes to it later lands there
// too. A program that already has a console (Wine hands a windowed child
// its parent's) uses that one.
bool AttachParentConsole(bool needOut, bool needErrors) {
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED) {
    return false;
  }
  // Owned by the standard handles from here on, as a console program's are.
  const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    0, nullptr);
  if (screen == INVALID_HANDLE_VALUE) return false;
  if (needOut) SetStdHandle(STD_OUTPUT_HANDLE, screen);
  if (needErrors) SetStdHandle(STD_ERROR_HANDLE, screen);
  return true;
}

void ShowInMessageBox(std::string_view out, std::string_view errors) {
  std::string text(out);
  text += errors;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  // A refusal is an error; an answer is information.
  const UINT icon = errors.empty() ? MB_ICONINFORMATION : MB_ICONERROR;
  MessageBoxW(nullptr, Utf8ToWide(text).c_str(), L"kibra", MB_OK | icon | MB_SETFOREGROUND);
}

}  // namespace

void ShowConsoleText(std::string_view out, std::string_view errors) {
  bool outShown = out.empty();
  bool errorsShown = errors.empty();
  if (!outShown && IsUsable(GetStdHandle(STD_OUTPUT_HANDLE))) {
    outShown = WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), out);
  }
  if (!errorsShown && IsUsable(GetStdHandle(STD_ERROR_HANDLE))) {
    errorsShown = WriteAll(GetStdHandle(STD_ERROR_HANDLE), errors);
  }
  if ((!outShown || !errorsShown) && AttachParentConsole(!outShown, !errorsShown)) {
    if (!outShown) outShown = WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), out);
    if (!errorsShown) errorsShown = WriteAll(GetStdHandle(STD_ERROR_HANDLE), errors);
  }
  if (!outShown || !errorsShown) {
    ShowInMessageBox(outShown ? std::string_view() : out, errorsShown ? std::string_view() : errors);
  }
}

}  // namespace platform
