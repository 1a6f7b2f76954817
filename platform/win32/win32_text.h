#pragma once
// Text as Windows takes it: the program's narrow code-page-932 text turned
// into the UTF-16 of the wide-character calls and back, through Windows' own
// code page 932 (MultiByteToWideChar and WideCharToMultiByte), so that the
// Japanese texts read right whatever the system's ANSI code page is.
// Internal to the Win32 backend.
//
// The rules match those of cp932.h on every system: a byte that starts no
// character, or a lead byte whose pair has no character, becomes U+FFFD and
// the next byte is read afresh; a UTF-16 character that code page 932 lacks
// becomes one '?', with no near match put in its place.

#include <string>
#include <string_view>

namespace platform {

std::wstring Cp932ToWide(std::string_view cp932);
std::string WideToCp932(std::wstring_view wide);

std::string WideToUtf8(std::wstring_view wide);
// A malformed UTF-8 sequence becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view utf8);

}  // namespace platform
