#pragma once
// CP932 text through the C library's iconv, which cp932_iconv.cpp uses for
// Cp932ToUtf8 and Utf8ToCp932 (platform/core/cp932.h): a converter from one
// encoding to another, opened once and used for as many texts as needed,
// so that a caller that converts on every tick (the title) keeps one.
// Internal to the Linux backends.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class IconvConverter {
 public:
  // How many bytes to pass over at an input sequence that cannot be converted.
  using SkipRule = std::size_t (*)(std::string_view rest);

  // Raises PlatformError(ErrorNotSupported) when the C library has no such
  // converter, PlatformError(ErrorNotEnoughMemory) when there is no memory
  // to load it.
  IconvConverter(const char* to, const char* from, std::string_view replacement, SkipRule skip);

  // Each sequence that cannot be converted becomes the replacement.
  std::string Convert(std::string_view input);

 private:
  struct Close {
    void operator()(void* descriptor) const;
  };
  std::unique_ptr<void, Close> descriptor_;
  std::string replacement_;
  SkipRule skip_;
};

// The converter Cp932ToUtf8 uses.
IconvConverter Cp932ToUtf8Converter();

}  // namespace platform
