// The page's CP932 table on the program's own texts and on what it does not
// hold. Every expected UTF-8 value is written out from the code point.
#include "platform/web/cp932_table.h"

#include <gtest/gtest.h>

#include <string>

#include "app/caption.h"

namespace platform {
namespace {

TEST(Cp932TableToUtf8, ReadsTheTitlesPieces) {
  EXPECT_EQ(Cp932TableToUtf8(CaptionScorePrefix),
            "[Vornet] ver 1.1     [\xE3\x82\xB9\xE3\x82\xB3\xE3\x82\xA2:");  // スコア
  EXPECT_EQ(Cp932TableToUtf8(CaptionTimePrefix),
            "        \xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4\xE6\x99\x82\xE9\x96\x93"  // プレイ時間
            "\xEF\xBC\x9A");                                                       // U+FF1A
  EXPECT_EQ(Cp932TableToUtf8(CaptionTimeSuffix), "\xE6\x99\x82\xE9\x96\x93");  // 時間
  EXPECT_EQ(Cp932TableToUtf8("\\~"), "\\~");
  EXPECT_EQ(Cp932TableToUtf8(""), "");
}

TEST(Cp932TableToUtf8, ReplacesWhatTheTableLacksAndGoesOn) {
  const std::string replacement = "\xEF\xBF\xBD";
  struct Case {
    const char* what;
    std::string cp932, utf8;
  };
  const Case cases[] = {
      {"a double-byte character outside the table", "a\x88\x9F" "b", "a" + replacement + "b"},
      {"a byte that leads nothing", "a\xA0z", "a" + replacement + "z"},
      {"a lead byte before a byte that trails nothing", "\x83\x7F" "A",
       replacement + "\x7F" "A"},
      {"a lead byte cut off at the end", "ab\x83", "ab" + replacement},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Cp932TableToUtf8(c.cp932), c.utf8);
  }
}

TEST(Utf8ToCp932Table, WritesTheTablesCharactersAndMarksTheRest) {
  EXPECT_EQ(Utf8ToCp932Table("\xE3\x82\xB9\xE3\x82\xB3\xE3\x82\xA2 x"), "\x83\x58\x83\x52\x83\x41 x");
  // U+00E9, U+4E00 (outside the table), U+1F600 and a stray continuation byte.
  EXPECT_EQ(Utf8ToCp932Table("\xC3\xA9\xE4\xB8\x80\xF0\x9F\x98\x80\x80z"), "????z");
  for (const Cp932TableEntry& entry : Cp932TableEntries()) {
    const std::string bytes{static_cast<char>(entry.Code >> 8), static_cast<char>(entry.Code & 0xFF)};
    EXPECT_EQ(Utf8ToCp932Table(Cp932TableToUtf8(bytes)), bytes) << std::hex << entry.Code;
  }
}

}  // namespace
}  // namespace platform
