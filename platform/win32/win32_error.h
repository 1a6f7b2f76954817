#pragma once
// Failed Windows calls as the platform's one error type. Internal to the
// Win32 backend.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/error.h"

namespace platform {

// Windows' own text for a system error code (FormatMessage), as
// code-page-932 text without the line end that Windows puts after it; for a
// code Windows has no text for, "Unknown error <code>".
std::string SystemErrorText(std::uint32_t code);

// The error of the call that has just failed: the code that GetLastError
// gives and its system text, exactly as the standard error box shows a
// failed platform call.
PlatformError LastError();

// The same, for a failure that is reported rather than shown in the box: the
// text names the call ("CreateWindowExW failed: <system text>"), and a call
// that left no code gets ErrorGenFailure.
PlatformError LastErrorOf(std::string_view call);

}  // namespace platform
