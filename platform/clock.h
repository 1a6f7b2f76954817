#pragma once
// The current UTC time of day, from the backend in use (a fixed clock in the
// in-memory backend, the system clock otherwise).

namespace platform {

struct SystemTime {
  int Hour;          // 0 to 23
  int Minute;        // 0 to 59
  int Second;        // 0 to 59
  int Milliseconds;  // 0 to 999
};

SystemTime GetSystemTime();

}  // namespace platform
