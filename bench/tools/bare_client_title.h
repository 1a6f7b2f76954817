#pragma once
// The title the bare clients set every tick: the program's title's format
// and length, with numbers that change each tick, so that setting it costs
// what setting kibra's does and the benches read ticks off it as off kibra's.

#include <cstdio>
#include <string>

inline std::string BareClientTitle(long tick) {
  char text[160];
  std::snprintf(text, sizeof text,
                "[Vornet] ver 1.1     [\xE3\x82\xB9\xE3\x82\xB3\xE3\x82\xA2:%dp]        "
                "\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4\xE6\x99\x82\xE9\x96\x93\xEF\xBC\x9A%ld:%d"
                "\xE6\x99\x82\xE9\x96\x93",
                3000 + static_cast<int>(tick % 100), tick, static_cast<int>(tick % 60));
  return text;
}
