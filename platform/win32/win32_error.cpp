#include "platform/win32/win32_error.h"

#include "platform/win32/win32_api.h"

#include <array>

#include "platform/win32/win32_text.h"

namespace platform {

std::string SystemErrorText(std::uint32_t code) {
  std::array<wchar_t, 512> buffer{};
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                     buffer.data(), static_cast<DWORD>(buffer.size()), nullptr);
  std::wstring_view text(buffer.data(), length);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.remove_suffix(1);
  }
  if (text.empty()) return "Unknown error " + std::to_string(code);
  return WideToCp932(text);
}

PlatformError LastError() {
  const DWORD code = GetLastError();
  return PlatformError(static_cast<int>(code), SystemErrorText(code));
}

PlatformError LastErrorOf(std::string_view call) {
  const DWORD code = GetLastError();
  const int shown = code != 0 ? static_cast<int>(code) : ErrorGenFailure;
  return PlatformError(shown, std::string(call) + " failed: " +
                                  SystemErrorText(static_cast<std::uint32_t>(shown)));
}

}  // namespace platform
