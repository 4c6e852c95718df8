// Candidate points of the runs: short runs collapse to their midpoint, the others keep their end
// corners, pulled inwards next to a staircase so that the curve meets the staircase smoothly.
#include "morvik/runs.h"

namespace morvik {

namespace {

// A run of at most shortRunLimit steps, with no corner run at or beside it, gets both candidates
// at its midpoint and is marked done, so setCandidates leaves it alone.
void collapseShortRuns(std::vector<Run>& runs, int32_t shortRunLimit) {
  const int64_t n = static_cast<int64_t>(runs.size());
  for (int64_t i = 0; i < n; ++i) {
    Run& run = runs[static_cast<size_t>(i)];
    if (run.length > shortRunLimit || run.corner || runAt(runs, i - 1).corner ||
        runAt(runs, i + 1).corner)
      continue;
    run.a = run.b = midpoint(run);
    run.aValid = run.bValid = true;
    run.pointsDone = true;
  }
}

Vec2 offsetCorner(Corner corner, double distance, uint8_t direction) {
  return {static_cast<double>(corner.x) + distance * kStepX[direction],
          static_cast<double>(corner.y) + distance * kStepY[direction]};
}

Vec2 toVec(Corner corner) {
  return {static_cast<double>(corner.x), static_cast<double>(corner.y)};
}

// Each end keeps its corner when this run or a neighbour is a corner run, or when the neighbour on
// that side is outside a staircase; otherwise it moves by half the length of the run two places
// away, along that run's direction.
void setEndCandidates(std::vector<Run>& runs, int64_t i) {
  Run& run = runAt(runs, i);
  // This is cleared first, so runs processed later see a corner run as outside any staircase.
  if (run.corner) run.inStaircase = false;
  const bool keepEnds = run.corner || runAt(runs, i - 1).corner || runAt(runs, i + 1).corner;
  if (keepEnds || !runAt(runs, i + 1).inStaircase) {
    run.b = toVec(run.endCorner);
  } else {
    const Run& after = runAt(runs, i + 2);
    // For example, if after.length is 6 and after.direction is 1 (+y), b becomes endCorner moved 3
    // units towards -y.
    run.b = offsetCorner(run.endCorner, -(after.length / 2.0), after.direction);
  }
  if (keepEnds || !runAt(runs, i - 1).inStaircase) {
    run.a = toVec(run.startCorner);
  } else {
    const Run& before = runAt(runs, i - 2);
    run.a = offsetCorner(run.startCorner, before.length / 2.0, before.direction);
  }
  run.aValid = run.bValid = true;
  run.pointsDone = true;
}

}  // namespace

void setCandidates(std::vector<Run>& runs, int32_t shortRunLimit) {
  collapseShortRuns(runs, shortRunLimit);
  const int64_t n = static_cast<int64_t>(runs.size());
  for (int64_t i = 0; i < n; ++i) {
    const Run& run = runs[static_cast<size_t>(i)];
    if (run.corner || !run.pointsDone) setEndCandidates(runs, i);
  }
}

}  // namespace morvik
