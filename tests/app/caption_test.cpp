#include <gtest/gtest.h>

#include "app/caption.h"
#include "life/random.h"

namespace {

TEST(ComposeCaption, ExactBytes) {
  struct Case {
    std::int32_t live, generation;
    std::uint32_t stateBefore;  // chosen so that RandomBelow(60) draws `draw`
    const char* expected;
  };
  // From state 1, the next state is 134775814 and RandomBelow(60) is 1; from
  // state 134775814 the draw is 51.
  const Case cases[] = {
      {1234, 56, 1u,
       "[Vornet] ver 1.1     [\x83X\x83R\x83" "A:1234p]        \x83v\x83\x8C\x83" "C\x8E\x9E\x8A\xD4\x81"
       "F56:1\x8E\x9E\x8A\xD4"},
      {0, 1, 134775814u,
       "[Vornet] ver 1.1     [\x83X\x83R\x83" "A:0p]        \x83v\x83\x8C\x83" "C\x8E\x9E\x8A\xD4\x81"
       "F1:51\x8E\x9E\x8A\xD4"},
      {-5, -2147483647 - 1, 1u,
       "[Vornet] ver 1.1     [\x83X\x83R\x83" "A:-5p]        \x83v\x83\x8C\x83" "C\x8E\x9E\x8A\xD4\x81"
       "F-2147483648:1\x8E\x9E\x8A\xD4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    RandomState = c.stateBefore;
    EXPECT_EQ(ComposeCaption(c.live, c.generation), std::string(c.expected));
  }
}

TEST(ComposeCaption, DrawsExactlyOneNumberPerCall) {
  RandomState = 0;
  ComposeCaption(1, 1);
  EXPECT_EQ(RandomState, 1u);
  ComposeCaption(1, 1);
  EXPECT_EQ(RandomState, 134775814u);
}

}  // namespace
