#include "tests/support/title_expectations.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <thread>

namespace support {

void ExpectTitlesKeepFormatAndPace(const std::function<std::optional<std::string>()>& readTitle,
                                   const Caption& first) {
  using namespace std::chrono_literals;
  const auto start = std::chrono::steady_clock::now();
  Caption last = first;
  int reads = 0;
  while (std::chrono::steady_clock::now() - start < 2s) {
    std::this_thread::sleep_for(20ms);
    const std::optional<std::string> title = readTitle();
    ASSERT_TRUE(title);
    const std::optional<Caption> caption = ParseCaption(*title);
    ASSERT_TRUE(caption) << "title not in its format: " << *title;
    EXPECT_GE(caption->generation, last.generation);
    last = *caption;
    ++reads;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double perSecond = (last.generation - first.generation) / seconds;
  std::cout << reads << " titles read; " << perSecond << " generations a second\n";
  EXPECT_GE(perSecond, 5.0);
  EXPECT_LE(perSecond, 20.0);
}

void ExpectGenerationsHeldBack(const Caption& before, const Caption& repeating, const Caption& held,
                               const Caption& released) {
  std::cout << "generations: " << before.generation << " at the press, " << repeating.generation
            << " 1.2 s later, " << held.generation << " at the release 3.2 s after the press, "
            << released.generation << " 2 s after it\n";
  EXPECT_LE(held.generation - before.generation, 12);
  EXPECT_LE(held.generation - repeating.generation, 3);
  EXPECT_GE(released.generation - held.generation, 8);
}

}  // namespace support
