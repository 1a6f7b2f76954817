#pragma once
// Where a tick's time goes, for the bench build (cmake
// -DKIBRA_SECTION_TIMERS=ON; bench/section_timers.sh runs it). A TickTimer
// lives for one tick; each Lap gives the time since the previous lap (or
// the tick's start) to a section. Every 100 ticks one line goes to the
// standard error: the median of each section in microseconds, the whole
// tick, and the processor time the process spent between ticks (the wait
// for the next one, with the events that came meanwhile).
//
// In every other build the class is empty and each call inlines to
// nothing.

#include <cstdint>

enum class TickSection : std::uint8_t {
  Pointer,  // reading the pointer and painting its cell
  Clear,  // the frame cleared whole
  Count,  // CountPass
  DrawAndCommit,  // DrawAndCommitPass, with what its visitor does
  ClearAndDraw,  // the frame cleared and drawn in one sweep
  Caption,  // the title composed and set
  Present,  // the frame shown
};
inline constexpr int TickSectionCount = 7;

#if KIBRA_SECTION_TIMERS

class TickTimer {
 public:
  TickTimer();
  ~TickTimer();
  TickTimer(const TickTimer&) = delete;
  TickTimer& operator=(const TickTimer&) = delete;
  void Lap(TickSection section);

 private:
  std::int64_t start_;
  std::int64_t lap_;
  std::int64_t spent_[TickSectionCount] = {};
};

#else

class TickTimer {
 public:
  void Lap(TickSection) {}
};

#endif
