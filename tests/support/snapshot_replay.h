#pragma once
// The frames an end-to-end test took of the running program, each with the
// title of its moment, held against the model's replay from the seed that
// their titles give away.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "tests/support/life_model.h"
#include "tests/support/program_readings.h"
#include "tests/support/screen_image.h"

namespace support {

// The title and the client area read while the program was stopped, so that
// both belong to the same moment; the client area in logical pixels, with
// the count of its pixels whose S x S block on the screen is not one colour.
struct Snapshot {
  std::optional<Caption> caption;
  std::optional<ScreenImage> frame;
  int brokenBlocks = 0;
};

// The seeds from which the program would draw the numbers of the
// snapshots' titles (each title's draw narrows them down by a factor of 60).
std::vector<std::uint32_t> SeedsOf(const std::vector<Snapshot>& snapshots);

// The snapshots' generations and their neighbours, whose frames a snapshot
// stopped between a tick's title and its frame shows.
std::set<std::int32_t> GenerationsAround(const std::vector<Snapshot>& snapshots);

// How many of the snapshots' top-left width x height equal the replay's
// frame of their generation.
int CountEqualFrames(const std::vector<Snapshot>& snapshots,
                     const std::map<std::int32_t, ModelFrame>& replay, int width, int height);

// Expects each snapshot's live count to be the one of `painted`, and its
// frame to be the one of `painted` or, where the program was stopped between
// the title and the frame of one tick, a neighbouring tick's. Of the frames
// equal to `painted`, counts those that differ from `unpainted`: the ones
// that show the pointer's painting.
struct ReplayMatch {
  int matching = 0;
  int showingPainting = 0;
};
ReplayMatch ExpectFramesOfReplay(const std::vector<Snapshot>& snapshots,
                                 const std::map<std::int32_t, ModelFrame>& painted,
                                 const std::map<std::int32_t, ModelFrame>& unpainted, int width,
                                 int height);

// ExpectFramesOfReplay for a pointer that painted `paintedCell` from a tick
// the test does not see (the first after the pointer came): the seed is the
// one the titles fit, expected to be the UTC time of day between `startedMs`
// and `seededByMs`, and the painting starts at the tick from which the most
// frames equal the replay. Prints that tick and the matches; none where the
// titles fit no seed or more than one.
ReplayMatch ExpectFramesPaintedFromTheBestTick(const std::vector<Snapshot>& snapshots,
                                               CellPosition paintedCell, int width, int height,
                                               std::uint32_t startedMs,
                                               std::uint32_t seededByMs);

}  // namespace support
