#include "tests/wayland/held_space.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/title_expectations.h"

namespace e2e {

using namespace std::chrono_literals;

void ExpectHeldSpaceToHoldGenerationsBack(
    const HeadlessSway& sway, const std::string& wtype,
    const std::function<std::optional<support::Caption>()>& readCaption) {
  const std::optional<support::Caption> before = readCaption();
  ASSERT_TRUE(before);
  const auto pressed = std::chrono::steady_clock::now();
  std::optional<support::ChildProcess> keys = support::ChildProcess::Start(
      {wtype, "-P", "space", "-s", "3200", "-p", "space"}, sway.ClientEnvironment(),
      support::MakeTempFile("wtype"));
  ASSERT_TRUE(keys);
  std::this_thread::sleep_until(pressed + 1200ms);
  const std::optional<support::Caption> repeating = readCaption();
  const std::optional<support::ExitStatus> typed = keys->WaitFor(5s);
  const std::optional<support::Caption> held = readCaption();
  ASSERT_TRUE(typed && typed->exited && typed->code == 0) << keys->Output();
  std::this_thread::sleep_for(2s);
  const std::optional<support::Caption> released = readCaption();
  ASSERT_TRUE(repeating && held && released);
  support::ExpectGenerationsHeldBack(*before, *repeating, *held, *released);
}

}  // namespace e2e
