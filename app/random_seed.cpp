#include "app/random_seed.h"

#include "life/random.h"
#include "platform/core/services.h"

void SeedRandomFromClock() {
  const platform::SystemTime now = platform::GetSystemTime();
  RandomState = MillisecondsOfDay(now.Hour, now.Minute, now.Second, now.Milliseconds);
}
