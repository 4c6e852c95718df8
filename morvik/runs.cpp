// Splits a closed chain into straight runs and marks the runs that hold a junction.
#include "morvik/runs.h"

namespace morvik {

namespace {

// Chain index where run 0 begins: the earliest step of the cyclic run that holds step 0.
int32_t firstRunStart(const uint8_t* chain, int32_t length) {
  const int direction = chain[0] & 3;
  int32_t back = length;
  while (back > 1 && (chain[back - 1] & 3) == direction) --back;
  // Every step runs the same way: no run wraps, start at step 0.
  if (back == 1) return 0;
  return back % length;
}

}  // namespace

void buildRuns(const uint8_t* chain, int32_t length, Corner start, std::vector<Run>& runs) {
  runs.clear();
  if (length <= 0) return;
  const int32_t first = firstRunStart(chain, length);
  Corner corner = start;
  for (int32_t i = first; i < length; ++i) {
    corner.x -= kStepX[chain[i] & 3];
    corner.y -= kStepY[chain[i] & 3];
  }
  bool markOnFirstRun = false;
  for (int32_t k = 0; k < length; ++k) {
    const int32_t index = (first + k) % length;
    const uint8_t code = chain[index];
    const uint8_t direction = code & 3;
    const bool newRun = runs.empty() || runs.back().direction != direction;
    if (newRun) {
      Run run;
      run.start = index;
      run.direction = direction;
      run.startCorner = corner;
      runs.push_back(run);
    }
    Run& run = runs.back();
    if (code & kJunctionMark) {
      run.corner = true;
      if (newRun && runs.size() > 1) runs[runs.size() - 2].corner = true;
      if (newRun && runs.size() == 1) markOnFirstRun = true;
    }
    corner.x += kStepX[direction];
    corner.y += kStepY[direction];
    run.endCorner = corner;
    ++run.length;
  }
  if (markOnFirstRun) runs.back().corner = true;
}

}  // namespace morvik
