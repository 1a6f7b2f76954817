#include <gtest/gtest.h>

#include "app/random_seed.h"
#include "life/random.h"
#include "platform/core/application.h"
#include "platform/memory/memory_backend.h"

namespace {

TEST(SeedRandomFromClock, TakesTheMillisecondsOfTheBackendsDay) {
  platform::MemoryBackend& backend = platform::UseMemoryBackend();
  struct Case {
    platform::SystemTime time;
    std::uint32_t state;
  };
  const Case cases[] = {{{0, 0, 0, 0}, 0u}, {{3, 25, 45, 678}, 12345678u},
                        {{23, 59, 59, 999}, 86399999u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    backend.SetTime(c.time);
    RandomState = 0xFFFFFFFFu;
    SeedRandomFromClock();
    EXPECT_EQ(RandomState, c.state);
  }
}

}  // namespace
