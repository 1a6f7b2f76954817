#include "platform/clock.h"

#include "platform/application.h"
#include "platform/host_clock.h"

namespace platform {

SystemTime GetSystemTime() {
  ApplicationObject& application = Application();
  return application.Initialized() ? application.GetBackend().Now() : HostUtcTimeOfDay();
}

}  // namespace platform
