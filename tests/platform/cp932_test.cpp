#include "platform/core/cp932.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

struct Conversion {
  const char* what;
  std::string cp932;
  std::string utf8;
};

// Every expected UTF-8 value is written out byte by byte from the code
// point, not produced by a converter.
TEST(Cp932ToUtf8, ConvertsTheProgramsTextsByteExactly) {
  const Conversion cases[] = {
      {"ASCII", "[Vornet] ver 1.1     [", "[Vornet] ver 1.1     ["},
      {"backslash stays a backslash", "\\", "\\"},
      {"score", "\x83\x58\x83\x52\x83\x41", "\xE3\x82\xB9\xE3\x82\xB3\xE3\x82\xA2"},  // スコア
      {"play time",
       "\x83\x76\x83\x8C\x83\x43\x8E\x9E\x8A\xD4",  // プレイ時間
       "\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4\xE6\x99\x82\xE9\x96\x93"},
      {"full-width colon", "\x81\x46", "\xEF\xBC\x9A"},  // U+FF1A
      // The code-page-932 readings that differ from plain Shift-JIS.
      {"wave dash is the full-width tilde", "\x81\x60", "\xEF\xBD\x9E"},  // U+FF5E, not U+301C
      {"NEC circled digit one", "\x87\x40", "\xE2\x91\xA0"},              // U+2460
      {"empty", "", ""},
  };
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8);
  }
}

TEST(Cp932ToUtf8, ReplacesBytesWithoutACharacterAndGoesOn) {
  const std::string replacement = "\xEF\xBF\xBD";  // U+FFFD
  EXPECT_EQ(Cp932ToUtf8("a\xA0z"), "a" + replacement + "z");
  EXPECT_EQ(Cp932ToUtf8("\x80\x83\x41"), replacement + "\xE3\x82\xA2");
  // A lead byte cut off at the end.
  EXPECT_EQ(Cp932ToUtf8("ab\x83"), "ab" + replacement);
}

TEST(Utf8ToCp932, ConvertsBackAndMarksCharactersThatCodePage932Lacks) {
  EXPECT_EQ(Utf8ToCp932("\xE3\x82\xB9\xE3\x82\xB3\xE3\x82\xA2"), "\x83\x58\x83\x52\x83\x41");
  EXPECT_EQ(Utf8ToCp932(" "), " ");
  // U+00E9 and U+1F600 have no code-page-932 form: one '?' each.
  EXPECT_EQ(Utf8ToCp932("x\xC3\xA9y\xF0\x9F\x98\x80z"), "x?y?z");
}

}  // namespace
}  // namespace platform
