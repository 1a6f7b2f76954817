#pragma once
// What an end-to-end test expects of the running program's titles, whatever
// shows its window: their format and pace, and the generations held back
// while a key is held.

#include <functional>
#include <optional>
#include <string>

#include "tests/support/program_readings.h"

namespace support {

// Reads the title every 20 ms for 2 s from `first`: each is a tick's title
// with a generation no earlier than the last one's, and the generations
// advance between 5 and 20 times a second (ten at the program's pace).
void ExpectTitlesKeepFormatAndPace(const std::function<std::optional<std::string>()>& readTitle,
                                   const Caption& first);

// A key pressed at `before`, held for 3.2 s (`repeating` read 1.2 s after
// the press, once its repeats have begun; `held` at the release) and
// `released` 2 s later: the generations held back while it was down, about
// 32 of them passing in 3.2 s without it, and went on after it.
void ExpectGenerationsHeldBack(const Caption& before, const Caption& repeating, const Caption& held,
                               const Caption& released);

}  // namespace support
