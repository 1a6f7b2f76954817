#pragma once
// Code-page-932 text read and written through a table of our own, for a
// platform whose C library has no CP932 converter (the web page's). The
// table holds the characters the program's own texts use; ASCII passes as
// it is. Any other character reads as U+FFFD (a double-byte one as one
// U+FFFD, a lone byte likewise) and writes as '?', as the desktop
// converters write what code page 932 lacks. Knows no platform: the
// desktop's tests hold it against the desktop converter byte for byte.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

struct Cp932TableEntry {
  std::uint16_t Code;  // lead byte in the high half, trail byte in the low
  char32_t Character;
};

// Every double-byte character the table knows.
std::span<const Cp932TableEntry> Cp932TableEntries();

std::string Cp932TableToUtf8(std::string_view cp932);
std::string Utf8ToCp932Table(std::string_view utf8);

}  // namespace platform
