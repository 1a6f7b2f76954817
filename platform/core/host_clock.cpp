#include "platform/core/host_clock.h"

#include <chrono>

namespace platform {

SystemTime HostUtcTimeOfDay() {
  using namespace std::chrono;
  const auto now = system_clock::now();  // UTC on every platform since C++20
  const auto sinceMidnight = now - floor<days>(now);
  const hh_mm_ss<milliseconds> t{duration_cast<milliseconds>(sinceMidnight)};
  return SystemTime{static_cast<int>(t.hours().count()), static_cast<int>(t.minutes().count()),
                    static_cast<int>(t.seconds().count()),
                    static_cast<int>(t.subseconds().count())};
}

}  // namespace platform
