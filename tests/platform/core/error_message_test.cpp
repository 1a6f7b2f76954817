#include <gtest/gtest.h>

#include <string>

#include "platform/core/error.h"

namespace platform {
namespace {

struct MessageCase {
  int code;
  std::string text;
  std::string expected;
};

TEST(SystemErrorMessage, AppendsAFullStopOnlyWhenTheLastByteSortsAboveIt) {
  const MessageCase cases[] = {
      {5, "Access is denied", "System Error.  Code: 5.\r\nAccess is denied."},
      {5, "Access is denied.", "System Error.  Code: 5.\r\nAccess is denied."},
      {0, "", "System Error.  Code: 0.\r\n"},
      {-1, "x", "System Error.  Code: -1.\r\nx."},
      {1359, "ends in a digit 0", "System Error.  Code: 1359.\r\nends in a digit 0."},
      {31, "ends in a slash /",
       "System Error.  Code: 31.\r\nends in a slash /."},  // '/' is '.' + 1
      {31, "ends in a hyphen -",
       "System Error.  Code: 31.\r\nends in a hyphen -"},  // '-' is '.' - 1
      {31, "ends in a bang!", "System Error.  Code: 31.\r\nends in a bang!"},
      {31, "ends in a space ", "System Error.  Code: 31.\r\nends in a space "},
      {31, "ends in a line feed\n", "System Error.  Code: 31.\r\nends in a line feed\n"},
      // CP932 "スコア": trail byte 0x41.
      {87, "\x83\x58\x83\x52\x83\x41", "System Error.  Code: 87.\r\n\x83\x58\x83\x52\x83\x41."},
      // CP932 "メ": trail byte 0x81, above '.' only when bytes are unsigned.
      {87, "\x83\x81", "System Error.  Code: 87.\r\n\x83\x81."},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + ", text \"" + c.text + "\"");
    EXPECT_EQ(SystemErrorMessage(c.code, c.text), c.expected);
  }
}

TEST(WithLineFeeds, TurnsEachCarriageReturnLineFeedIntoALineFeedOnly) {
  const struct {
    std::string text, expected;
  } cases[] = {
      {"System Error.  Code: 5.\r\nAccess is denied.", "System Error.  Code: 5.\nAccess is denied."},
      {"a\r\n\r\nb\r\n", "a\n\nb\n"},
      {"a\rb\n\r", "a\rb\n\r"},  // a lone \r is not a line break
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WithLineFeeds(c.text), c.expected);
  }
}

TEST(PlatformError, CarriesCodeAndTextAndExplainsItselfWithTheBoxText) {
  const PlatformError error(5, "Access is denied");
  EXPECT_EQ(error.Code(), 5);
  EXPECT_EQ(error.Text(), "Access is denied");
  EXPECT_STREQ(error.what(), "System Error.  Code: 5.\r\nAccess is denied.");
}

}  // namespace
}  // namespace platform
