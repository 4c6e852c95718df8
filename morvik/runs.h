// Reading a closed chain as straight runs, the staircases among them and their candidate points.
#pragma once

#include <cstdint>
#include <vector>

#include "morvik/fit_types.h"

namespace morvik {

// Run i of a cyclic run table (any integer i; -1 is the last run).
inline Run& runAt(std::vector<Run>& runs, int64_t i) {
  const int64_t n = static_cast<int64_t>(runs.size());
  return runs[static_cast<size_t>(((i % n) + n) % n)];
}

inline Vec2 midpoint(const Run& run) {
  return {(static_cast<double>(run.startCorner.x) + static_cast<double>(run.endCorner.x)) / 2.0,
          (static_cast<double>(run.startCorner.y) + static_cast<double>(run.endCorner.y)) / 2.0};
}

// Splits the chain into runs starting with the whole run that holds step 0, and marks the runs
// that hold a junction (a junction on a run's first step also marks the run before it).
void buildRuns(const uint8_t* chain, int32_t length, Corner start, std::vector<Run>& runs);

// Finds staircases (two alternating run lengths and directions) and gives their runs their
// midpoints as candidates.
void findStaircases(std::vector<Run>& runs);

// Short runs collapse to their midpoint; every other run gets candidates at or near its ends.
void setCandidates(std::vector<Run>& runs, int32_t shortRunLimit);

}  // namespace morvik
