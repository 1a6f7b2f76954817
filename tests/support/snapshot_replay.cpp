#include "tests/support/snapshot_replay.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "tests/support/seed_search.h"

namespace support {

std::vector<std::uint32_t> SeedsOf(const std::vector<Snapshot>& snapshots) {
  std::vector<SeenDraw> draws;
  for (const Snapshot& s : snapshots) {
    draws.push_back(
        {SeedingDraws + static_cast<std::uint64_t>(s.caption->generation), 60, s.caption->draw});
  }
  return SeedsGiving(draws, MillisecondsPerDay);
}

std::set<std::int32_t> GenerationsAround(const std::vector<Snapshot>& snapshots) {
  std::set<std::int32_t> generations;
  for (const Snapshot& s : snapshots) {
    generations.insert(
        {s.caption->generation - 1, s.caption->generation, s.caption->generation + 1});
  }
  return generations;
}

int CountEqualFrames(const std::vector<Snapshot>& snapshots,
                     const std::map<std::int32_t, ModelFrame>& replay, int width, int height) {
  int count = 0;
  for (const Snapshot& s : snapshots) {
    count += Compare(*s.frame, replay.at(s.caption->generation).frame, width, height).count == 0;
  }
  return count;
}

ReplayMatch ExpectFramesOfReplay(const std::vector<Snapshot>& snapshots,
                                 const std::map<std::int32_t, ModelFrame>& painted,
                                 const std::map<std::int32_t, ModelFrame>& unpainted, int width,
                                 int height) {
  ReplayMatch match;
  for (const Snapshot& s : snapshots) {
    const std::int32_t g = s.caption->generation;
    SCOPED_TRACE("generation " + std::to_string(g));
    EXPECT_EQ(s.caption->live, painted.at(g).liveCount);
    const FrameDifference difference = Compare(*s.frame, painted.at(g).frame, width, height);
    if (difference.count == 0) {
      ++match.matching;
      if (Compare(*s.frame, unpainted.at(g).frame, width, height).count > 0) {
        ++match.showingPainting;
      }
      continue;
    }
    // Stopped between the title and the frame of one tick: the frame is
    // the neighbouring tick's. Anything else is a wrong frame.
    const bool torn = Compare(*s.frame, painted.at(g - 1).frame, width, height).count == 0 ||
                      Compare(*s.frame, painted.at(g + 1).frame, width, height).count == 0;
    EXPECT_TRUE(torn) << difference.count << " pixels differ from the model:" << difference.first;
  }
  return match;
}

ReplayMatch ExpectFramesPaintedFromTheBestTick(const std::vector<Snapshot>& snapshots,
                                               CellPosition paintedCell, int width, int height,
                                               std::uint32_t startedMs,
                                               std::uint32_t seededByMs) {
  const std::vector<std::uint32_t> seeds = SeedsOf(snapshots);
  if (seeds.size() != 1) {
    ADD_FAILURE() << "the titles' draws fit " << seeds.size() << " seeds";
    return ReplayMatch{};
  }
  const std::uint32_t seed = seeds.front();
  SCOPED_TRACE("seed " + std::to_string(seed));
  EXPECT_TRUE(WithinDay(seed, startedMs, seededByMs))
      << "the seed is not the UTC time of day at start-up";

  const std::set<std::int32_t> generations = GenerationsAround(snapshots);
  std::map<std::int32_t, ModelFrame> painted;
  int paintedFrom = 0, bestMatches = -1;
  for (std::int32_t from = 1; from <= snapshots.front().caption->generation; ++from) {
    auto replay = ReplayTicks(seed, paintedCell, generations, width, height, from);
    const int count = CountEqualFrames(snapshots, replay, width, height);
    if (count > bestMatches) {
      bestMatches = count;
      paintedFrom = from;
      painted = std::move(replay);
    }
  }
  std::cout << "painted from tick " << paintedFrom << "\n";
  const auto unpainted = ReplayTicks(seed, std::nullopt, generations, width, height);
  const ReplayMatch match = ExpectFramesOfReplay(snapshots, painted, unpainted, width, height);
  std::cout << match.matching << " of " << snapshots.size() << " frames equal the model, "
            << match.showingPainting << " of them show the painting\n";
  return match;
}

}  // namespace support
