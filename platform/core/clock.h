#pragma once
// A UTC time of day, as the clock of a backend reports it.

namespace platform {

struct SystemTime {
  int Hour;          // 0 to 23
  int Minute;        // 0 to 59
  int Second;        // 0 to 59
  int Milliseconds;  // 0 to 999
};

}  // namespace platform
