#include "platform/core/cp932.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/core/error.h"
#include "platform/posix/cp932_iconv.h"
#include "platform/posix/resource_shortage.h"

namespace platform {

namespace {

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

}  // namespace

void IconvConverter::Close::operator()(void* descriptor) const {
  iconv_close(static_cast<iconv_t>(descriptor));
}

IconvConverter::IconvConverter(const char* to, const char* from, std::string_view replacement,
                               SkipRule skip)
    : replacement_(replacement), skip_(skip) {
  iconv_t descriptor = iconv_open(to, from);
  if (descriptor == reinterpret_cast<iconv_t>(-1)) {
    // The C library loads the converter as a module and says EINVAL
    // however that fails: no descriptor or memory left is the likelier cause.
    const int said = errno;
    const int cause = ResourceShortage().value_or(said);
    if (cause == ENOMEM) {
      throw PlatformError(ErrorNotEnoughMemory, std::string("cannot load the C library's "
                                                            "converter from ") +
                                                    from + " to " + to + ": " +
                                                    std::strerror(ENOMEM) + MemoryLimitTooLow);
    }
    throw PlatformError(ErrorNotSupported, std::string("The C library cannot convert ") + from +
                                               " to " + to + ": " + std::strerror(cause));
  }
  descriptor_.reset(descriptor);
}

std::string IconvConverter::Convert(std::string_view input) {
  const auto descriptor = static_cast<iconv_t>(descriptor_.get());
  // Each text starts from the converter's initial state.
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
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
    const std::size_t skipped = std::min(inLeft, skip_(std::string_view(in, inLeft)));
    in += skipped;
    inLeft -= skipped;
    output += replacement_;
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  }
  return output;
}

IconvConverter Cp932ToUtf8Converter() {
  return IconvConverter("UTF-8", "CP932", "\xEF\xBF\xBD", SkipOneByte);
}

std::string Cp932ToUtf8(std::string_view cp932) { return Cp932ToUtf8Converter().Convert(cp932); }

std::string Utf8ToCp932(std::string_view utf8) {
  return IconvConverter("CP932", "UTF-8", "?", SkipUtf8Character).Convert(utf8);
}

}  // namespace platform
