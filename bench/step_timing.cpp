// The generation step timed with the steady clock, for builds that have no
// Google Benchmark (WebAssembly under node): a fresh 50% soup and the ash
// it leaves after 2,000 generations, on every step path this build and
// processor can run. Each generation starts from the same grid; prints the
// median of 15 rounds, in nanoseconds per generation.
//
// Usage: step_timing [ROUND_MS]   (default 200 ms per round)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "life/random.h"
#include "life/step.h"
#include "life/step_paths.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Rounds = 15;

void Prepare(bool ash) {
  std::memset(Cells, 0, sizeof(Cells));
  RandomState = 20261224u;
  SeedGrid();
  if (!ash) return;
  for (int g = 0; g < 2000; ++g) {
    CountPass();
    DrawAndCommitPass([](int, int, std::uint8_t) {});
  }
}

// Nanoseconds per generation, the median of the rounds.
double TimeSteps(double roundMs) {
  static CellGrid start;
  std::memcpy(start, Cells, sizeof(Cells));
  std::vector<double> perStep;
  volatile std::int32_t sink = 0;
  for (int round = 0; round < Rounds; ++round) {
    Clock::duration stepping{};
    long steps = 0;
    const Clock::time_point roundEnd =
        Clock::now() + std::chrono::microseconds(static_cast<long>(roundMs * 1000));
    while (Clock::now() < roundEnd) {
      const Clock::time_point before = Clock::now();
      CountPass();
      sink = sink + DrawAndCommitPass([](int, int, std::uint8_t) {});
      stepping += Clock::now() - before;
      ++steps;
      std::memcpy(Cells, start, sizeof(Cells));
    }
    perStep.push_back(std::chrono::duration<double, std::nano>(stepping).count() /
                      static_cast<double>(steps));
  }
  std::sort(perStep.begin(), perStep.end());
  return perStep[Rounds / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const double roundMs = argc > 1 ? std::atof(argv[1]) : 200.0;
  for (const bool ash : {false, true}) {
    for (const StepPath path : AvailableStepPaths()) {
      UseStepPath(path);
      Prepare(ash);
      std::printf("%-16s %-7s %10.0f ns per generation\n", ash ? "ash after 2000" : "fresh soup",
                  StepPathName(path), TimeSteps(roundMs));
    }
  }
  return 0;
}
