#include "app/section_timers.h"

#if KIBRA_SECTION_TIMERS

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int TicksPerLine = 100;
constexpr const char* SectionNames[TickSectionCount] = {
    "pointer", "clear", "count", "draw+commit", "clear+draw", "caption", "present"};

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The process's processor time so far, in nanoseconds.
std::int64_t ProcessorNs() {
  return static_cast<std::int64_t>(std::clock()) * (1'000'000'000 / CLOCKS_PER_SEC);
}

double MedianUs(std::vector<std::int64_t> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : static_cast<double>(values[values.size() / 2]) / 1000.0;
}

// The figures of the ticks since the last line.
struct Collected {
  std::vector<std::int64_t> sections[TickSectionCount];
  std::vector<std::int64_t> ticks;
  std::vector<std::int64_t> between;  // processor time from one tick's end to the next's start
  std::int64_t lastEndProcessor = -1;

  void Print() {
    std::fprintf(stderr, "tick sections, median us of %d ticks:", TicksPerLine);
    for (int s = 0; s < TickSectionCount; ++s) {
      if (std::any_of(sections[s].begin(), sections[s].end(), [](std::int64_t v) { return v; })) {
        std::fprintf(stderr, " %s %.1f", SectionNames[s], MedianUs(sections[s]));
      }
    }
    std::fprintf(stderr, " | tick %.1f | between ticks (processor) %.1f\n", MedianUs(ticks),
                 MedianUs(between));
    for (auto& section : sections) section.clear();
    ticks.clear();
    between.clear();
  }
};

Collected& Figures() {
  static Collected collected;
  return collected;
}

}  // namespace

TickTimer::TickTimer() : start_(NowNs()), lap_(start_) {
  Collected& figures = Figures();
  if (figures.lastEndProcessor >= 0) figures.between.push_back(ProcessorNs() - figures.lastEndProcessor);
}

void TickTimer::Lap(TickSection section) {
  const std::int64_t now = NowNs();
  spent_[static_cast<int>(section)] += now - lap_;
  lap_ = now;
}

TickTimer::~TickTimer() {
  Collected& figures = Figures();
  for (int s = 0; s < TickSectionCount; ++s) figures.sections[s].push_back(spent_[s]);
  figures.ticks.push_back(NowNs() - start_);
  if (figures.ticks.size() == TicksPerLine) figures.Print();
  figures.lastEndProcessor = ProcessorNs();
}

#endif
