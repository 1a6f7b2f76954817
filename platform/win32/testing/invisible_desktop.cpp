#include "platform/win32/testing/invisible_desktop.h"

#include "platform/win32/win32_api.h"

#include "platform/win32/win32_error.h"

namespace platform::win32_test {

void MoveToInvisibleDesktop() {
  // Both stay open until the process ends: its windows live on them.
  HWINSTA station = CreateWindowStationW(nullptr, 0, WINSTA_ALL_ACCESS, nullptr);
  if (station == nullptr) throw LastErrorOf("CreateWindowStationW");
  if (!SetProcessWindowStation(station)) throw LastErrorOf("SetProcessWindowStation");
  HDESK desktop = CreateDesktopW(L"kibra-tests", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  if (desktop == nullptr) throw LastErrorOf("CreateDesktopW");
  if (!SetThreadDesktop(desktop)) throw LastErrorOf("SetThreadDesktop");
}

}  // namespace platform::win32_test
