#include "life/random.h"

#include "platform/clock.h"

std::uint32_t RandomState = 0;

void SeedRandomFromClock() {
  const platform::SystemTime now = platform::GetSystemTime();
  RandomState = MillisecondsOfDay(now.Hour, now.Minute, now.Second, now.Milliseconds);
}
