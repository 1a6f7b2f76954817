#include "platform/core/cp932.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/core/error.h"

namespace platform {

namespace {

struct IconvClose {
  void operator()(void* descriptor) const { iconv_close(static_cast<iconv_t>(descriptor)); }
};
using IconvHandle = std::unique_ptr<void, IconvClose>;

IconvHandle OpenIconv(const char* to, const char* from) {
  iconv_t descriptor = iconv_open(to, from);
  if (descriptor == reinterpret_cast<iconv_t>(-1)) {
    throw PlatformError(ErrorNotSupported, std::string("The C library cannot convert ") + from +
                                               " to " + to + ": " + std::strerror(errno));
  }
  return IconvHandle(descriptor);
}

// How many bytes to pass over at an input sequence that cannot be converted.
using SkipRule = std::size_t (*)(std::string_view rest);

std::size_t SkipOneByte(std::string_view) { return 1; }

// A whole UTF-8 character: its lead byte and the continuation bytes after it.
std::size_t SkipUtf8Character(std::string_view rest) {
  std::size_t length = 1;
  while (length < rest.size() && length < 4 &&
         (static_cast<unsigned char>(rest[length]) & 0xC0) == 0x80) {
    ++length;
  }
  return length;
}

std::string Convert(const char* to, const char* from, std::string_view input,
                    std::string_view replacement, SkipRule skip) {
  const IconvHandle handle = OpenIconv(to, from);
  const auto descriptor = static_cast<iconv_t>(handle.get());
  std::string output;
  std::array<char, 256> chunk;
  // iconv's interface takes a non-const input pointer but never writes through it.
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  while (inLeft > 0) {
    char* out = chunk.data();
    std::size_t outLeft = chunk.size();
    const std::size_t result = iconv(descriptor, &in, &inLeft, &out, &outLeft);
    output.append(chunk.data(), chunk.size() - outLeft);
    if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ (no such character) or EINVAL (cut off at the end).
    const std::size_t skipped = std::min(inLeft, skip(std::string_view(in, inLeft)));
    in += skipped;
    inLeft -= skipped;
    output += replacement;
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  }
  return output;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  return Convert("UTF-8", "CP932", cp932, "\xEF\xBF\xBD", SkipOneByte);
}

std::string Utf8ToCp932(std::string_view utf8) {
  return Convert("CP932", "UTF-8", utf8, "?", SkipUtf8Character);
}

}  // namespace platform
