#pragma once
// The host's own UTC time of day, read from the system clock. Backends that
// run on a real machine report it; GetSystemTime falls back to it when the
// application has no backend.

#include "platform/core/clock.h"

namespace platform {

SystemTime HostUtcTimeOfDay();

}  // namespace platform
