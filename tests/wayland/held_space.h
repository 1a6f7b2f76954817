#pragma once
// Space held on a headless sway, as the Wayland and the Xwayland tests hold
// it: typed through wtype with a keyboard map of its own, one press and one
// release 3.2 s later, so that every repeat between is the receiver's own
// (the program's on Wayland, Xwayland's for an X client).

#include <functional>
#include <optional>
#include <string>

#include "tests/support/program_readings.h"
#include "tests/wayland/headless_sway.h"

namespace e2e {

// Holds space through `wtype` and expects the generations held back while
// it is down and going on after (support::ExpectGenerationsHeldBack), the
// title read through `readCaption` at the press, 1.2 s into the hold, at the
// release and 2 s after it.
void ExpectHeldSpaceToHoldGenerationsBack(
    const HeadlessSway& sway, const std::string& wtype,
    const std::function<std::optional<support::Caption>()>& readCaption);

}  // namespace e2e
