// Stand-ins for the two platform functions the bitmap code calls that live
// in the platform's application half: the error type's constructor and the
// system colour lookup. They are weak, so the platform's own definitions win
// wherever those are linked.
//
// The stand-in system colours are made up so that each index gives a
// distinct colour: GetSysColor(i) = RGB(i, 255 - i, 0x5A).

#include <string>
#include <utility>

#include "platform/colour.h"
#include "platform/error.h"

namespace platform {

__attribute__((weak)) PlatformError::PlatformError(int code, std::string text)
    : std::runtime_error(text), code_(code), text_(std::move(text)) {}

__attribute__((weak)) Colour GetSysColor(int index) {
  return RGB(static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(255 - index), 0x5A);
}

}  // namespace platform
