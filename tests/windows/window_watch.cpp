// Watches kibra.exe's window from beside it, in the same Wine session:
// found by its class name, which is the same in every run, on the desktop
// DESKTOP (the name given to explorer /desktop=, or Default).
//
//   window_watch DESKTOP wait SECONDS   waits until the window shows; prints a sample
//   window_watch DESKTOP sample MS      prints a sample about every 20 ms for MS ms
//   window_watch DESKTOP close          asks the window to close
//   window_watch DESKTOP run SECONDS PROGRAM [ARGUMENT...]
//                                       runs PROGRAM (a Windows path) on the
//                                       desktop, waits at most SECONDS and
//                                       exits with its status
//   window_watch DESKTOP click TEXT SECONDS
//                                       waits for a button that reads TEXT
//                                       (ASCII, its "&" left out) in any
//                                       window, and clicks it
//
// A sample is one line: milliseconds since the watch started, the outer
// left, top, right and bottom, and the title in UTF-8. Exits 1 when there is
// no window to watch or close.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/error.h"
#include "platform/win32/testing/child_program.h"
#include "platform/win32/testing/window_finder.h"

namespace {

using platform::win32_test::SeenWindow;
const std::wstring ClassName = L"kibra.Form";

void Print(long long ms, const SeenWindow& seen) {
  std::printf("%lld %d %d %d %d %s\n", ms, static_cast<int>(seen.Outer.Left),
              static_cast<int>(seen.Outer.Top), static_cast<int>(seen.Outer.Right),
              static_cast<int>(seen.Outer.Bottom), seen.TitleUtf8.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "window_watch: usage: window_watch DESKTOP wait SECONDS | sample MS | close | run SECONDS PROGRAM... | click TEXT SECONDS\n");
    return 2;
  }
  const std::string desktop = argv[1];
  const std::string what = argv[2];
  // Waiting, the desktop too may not be there yet.
  const long long desktopWait = what == "wait" && argc == 4    ? std::atoll(argv[3])
                               : what == "click" && argc == 5 ? std::atoll(argv[4])
                                                              : 0;
  const auto desktopDue = std::chrono::steady_clock::now() + std::chrono::seconds(desktopWait);
  while (!platform::win32_test::UseDesktop(std::wstring(desktop.begin(), desktop.end()))) {
    if (std::chrono::steady_clock::now() >= desktopDue) {
      std::fprintf(stderr, "window_watch: there is no desktop %s\n", desktop.c_str());
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (what == "close") {
    if (platform::win32_test::AskToClose(ClassName)) return 0;
    std::fprintf(stderr, "window_watch: no window of class kibra.Form to close\n");
    return 1;
  }
  if (what == "run" && argc >= 5) {
    std::wstring line;
    for (int at = 4; at < argc; ++at) {
      const std::string argument = argv[at];
      if (!line.empty()) line += L' ';
      // Quoted only where it must be: the uninstaller reads "_?=" bare.
      const std::wstring wide(argument.begin(), argument.end());
      line += wide.find(L' ') == std::wstring::npos ? wide : L'"' + wide + L'"';
    }
    try {
      return platform::win32_test::RunOnDesktop(std::wstring(desktop.begin(), desktop.end()), line,
                                                static_cast<int>(std::atoll(argv[3]) * 1000));
    } catch (const platform::PlatformError& error) {
      std::fprintf(stderr, "window_watch: %s\n", error.Text().c_str());
      return 125;
    }
  }
  if (what == "click" && argc == 5) {
    const std::string text = argv[3];
    const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoll(argv[4]));
    while (!platform::win32_test::ClickButton(std::wstring(text.begin(), text.end()))) {
      if (std::chrono::steady_clock::now() >= due) {
        std::fprintf(stderr, "window_watch: no button \"%s\" showed\n", text.c_str());
        return 1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
  }
  if ((what != "wait" && what != "sample") || argc != 4) {
    std::fprintf(stderr, "window_watch: usage: window_watch DESKTOP wait SECONDS | sample MS | close | run SECONDS PROGRAM... | click TEXT SECONDS\n");
    return 2;
  }
  const long long limit = std::atoll(argv[3]) * (what == "wait" ? 1000 : 1);
  const auto start = std::chrono::steady_clock::now();
  bool seenAny = false;
  while (true) {
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    if (const std::optional<SeenWindow> seen = platform::win32_test::FindTopLevelWindow(ClassName)) {
      seenAny = true;
      Print(ms, *seen);
      if (what == "wait") return 0;
    }
    if (ms >= limit) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!seenAny) std::fprintf(stderr, "window_watch: no window of class kibra.Form showed\n");
  return seenAny ? 0 : 1;
}
