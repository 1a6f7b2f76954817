// The page's CP932 table against the desktop converter, on the same bytes:
// every character it holds and every title the program can show read alike.
#include <gtest/gtest.h>

#include <string>

#include "app/caption.h"
#include "platform/core/cp932.h"
#include "platform/web/cp932_table.h"

namespace platform {
namespace {

TEST(Cp932Table, ReadsEveryCharacterItHoldsAsTheDesktopConverterDoes) {
  ASSERT_FALSE(Cp932TableEntries().empty());
  for (const Cp932TableEntry& entry : Cp932TableEntries()) {
    const std::string bytes{static_cast<char>(entry.Code >> 8), static_cast<char>(entry.Code & 0xFF)};
    SCOPED_TRACE(testing::Message() << std::hex << entry.Code);
    EXPECT_EQ(Cp932TableToUtf8(bytes), Cp932ToUtf8(bytes));
    EXPECT_EQ(Utf8ToCp932Table(Cp932ToUtf8(bytes)), Utf8ToCp932(Cp932ToUtf8(bytes)));
  }
}

TEST(Cp932Table, ReadsTheTitlesAsTheDesktopConverterDoes) {
  for (const std::string& title :
       {std::string("Form1"), std::string("[Kibra]"), ComposeCaption(0, 0),
        ComposeCaption(54471, 2147483647), ComposeCaption(-1, -2147483647 - 1)}) {
    SCOPED_TRACE(title);
    EXPECT_EQ(Cp932TableToUtf8(title), Cp932ToUtf8(title));
  }
  // Every printable ASCII character.
  std::string ascii;
  for (char c = ' '; c <= '~'; ++c) ascii += c;
  EXPECT_EQ(Cp932TableToUtf8(ascii), Cp932ToUtf8(ascii));
}

}  // namespace
}  // namespace platform
