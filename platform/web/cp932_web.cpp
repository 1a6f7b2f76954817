// The web page's C library has no CP932 converter: the program's texts go
// through the table of their characters.
#include "platform/core/cp932.h"
#include "platform/web/cp932_table.h"

namespace platform {

std::string Cp932ToUtf8(std::string_view cp932) { return Cp932TableToUtf8(cp932); }

std::string Utf8ToCp932(std::string_view utf8) { return Utf8ToCp932Table(utf8); }

}  // namespace platform
