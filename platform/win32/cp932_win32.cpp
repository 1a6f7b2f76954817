// cp932.h and win32_text.h over Windows' own converters.

#include "platform/win32/win32_api.h"

#include <limits>

#include "platform/core/cp932.h"
#include "platform/core/error.h"
#include "platform/win32/win32_text.h"

namespace platform {

namespace {

constexpr UINT CodePage932 = 932;
constexpr wchar_t ReplacementCharacter = 0xFFFD;

bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool IsTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

// Bytes that stand alone for a character: ASCII and the half-width katakana.
// Windows also gives characters of its own to 0x80, 0xA0 and 0xFD to 0xFF;
// they are left out, so a text reads the same here as everywhere else.
bool IsSingleByteCharacter(unsigned char byte) {
  return byte < 0x80 || (byte >= 0xA1 && byte <= 0xDF);
}

int Length(std::size_t size) {
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    throw PlatformError(ErrorInvalidParameter, "The text is too long to convert");
  }
  return static_cast<int>(size);
}

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::wstring Cp932ToWide(std::string_view cp932) {
  std::wstring wide;
  wide.reserve(cp932.size());
  std::size_t at = 0;
  while (at < cp932.size()) {
    const auto byte = static_cast<unsigned char>(cp932[at]);
    std::size_t length = 0;
    if (IsSingleByteCharacter(byte)) {
      length = 1;
    } else if (IsLeadByte(byte) && at + 1 < cp932.size() &&
               IsTrailByte(static_cast<unsigned char>(cp932[at + 1]))) {
      length = 2;
    }
    wchar_t unit = 0;
    if (length > 0 && MultiByteToWideChar(CodePage932, MB_ERR_INVALID_CHARS, cp932.data() + at,
                                           static_cast<int>(length), &unit, 1) == 1) {
      wide += unit;
      at += length;
    } else {
      wide += ReplacementCharacter;
      at += 1;
    }
  }
  return wide;
}

std::string WideToCp932(std::wstring_view wide) {
  std::string cp932;
  cp932.reserve(wide.size() * 2);
  for (std::size_t at = 0; at < wide.size(); ++at) {
    const wchar_t unit = wide[at];
    // Code page 932 has no character beyond the basic plane, and a lone
    // surrogate is no character at all.
    if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      if (IsHighSurrogate(unit) && at + 1 < wide.size() && IsLowSurrogate(wide[at + 1])) ++at;
      cp932 += '?';
      continue;
    }
    char bytes[2];
    BOOL usedDefault = FALSE;
    const int made = WideCharToMultiByte(CodePage932, WC_NO_BEST_FIT_CHARS, &unit, 1, bytes,
                                         sizeof bytes, "?", &usedDefault);
    if (made <= 0 || usedDefault) {
      cp932 += '?';
    } else {
      cp932.append(bytes, static_cast<std::size_t>(made));
    }
  }
  return cp932;
}

std::string WideToUtf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length = Length(wide.size());
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::wstring Utf8ToWide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length = Length(utf8.size());
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), size);
  return wide;
}

std::string Cp932ToUtf8(std::string_view cp932) { return WideToUtf8(Cp932ToWide(cp932)); }

std::string Utf8ToCp932(std::string_view utf8) { return WideToCp932(Utf8ToWide(utf8)); }

}  // namespace platform
