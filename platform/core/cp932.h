#pragma once
// Conversions between narrow code-page-932 text, the program's own, and
// UTF-8: Microsoft's variant of Shift-JIS, which differs from SHIFT_JIS on
// characters such as the wave dash and has the NEC and IBM extensions. Each
// native backend's room brings the conversion its system offers.
//
// A byte sequence that has no character in the other encoding becomes U+FFFD
// (towards UTF-8) or '?' (towards CP932), and the conversion goes on; only a
// C library without the converter raises PlatformError(ErrorNotSupported),
// and one without the memory to load it PlatformError(ErrorNotEnoughMemory).

#include <string>
#include <string_view>

namespace platform {

std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);

}  // namespace platform
