// Staircases: the stepped edge a slanted line leaves on the pixel grid, seen as runs whose
// lengths and directions repeat every second run. Their runs are fitted through their midpoints.
#include "morvik/runs.h"

namespace morvik {

namespace {

void joinStaircase(Run& run) {
  run.inStaircase = true;
  run.pointsDone = true;
  run.a = midpoint(run);
  run.aValid = true;
}

bool repeatsTwoBack(std::vector<Run>& runs, int64_t k) {
  return runAt(runs, k).length == runAt(runs, k - 2).length &&
         runAt(runs, k).direction == runAt(runs, k - 2).direction;
}

// A staircase starts at run a: four runs alternating two lengths and two directions, with no
// corner run among them or next to them.
bool startsStaircase(std::vector<Run>& runs, int64_t a) {
  for (int64_t k = a - 1; k <= a + 4; ++k) {
    if (runAt(runs, k).corner) return false;
  }
  return repeatsTwoBack(runs, a + 2) && repeatsTwoBack(runs, a + 3);
}

// Run k continues the staircase that ends at run k - 1.
bool extendsStaircase(std::vector<Run>& runs, int64_t k) {
  return !runAt(runs, k).corner && !runAt(runs, k + 1).corner && repeatsTwoBack(runs, k);
}

}  // namespace

void findStaircases(std::vector<Run>& runs) {
  const int64_t n = static_cast<int64_t>(runs.size());
  if (n == 0) return;
  bool extending = false;
  int64_t staircaseBegin = 0;
  int64_t a = 0;
  while (a < n) {
    if (!extending) {
      if (!startsStaircase(runs, a)) {
        ++a;
        continue;
      }
      for (int64_t k = a; k < a + 4; ++k) joinStaircase(runAt(runs, k));
      runAt(runs, a).staircaseStart = true;
      staircaseBegin = a;
      a += 4;
      extending = true;
    } else if (extendsStaircase(runs, a)) {
      joinStaircase(runAt(runs, a));
      ++a;
    } else {
      // The run that ended this staircase may start the next one.
      runAt(runs, a - 1).staircaseEnd = true;
      extending = false;
      --a;
    }
  }
  if (!extending) return;
  // The last staircase reaches the end of the chain: it goes on from run 0, but never into its
  // own first run.
  int64_t k = a - n;
  while (k < staircaseBegin && extendsStaircase(runs, k)) {
    joinStaircase(runAt(runs, k));
    ++k;
  }
  runAt(runs, k - 1).staircaseEnd = true;
  // It has swallowed the staircase that began at run 0.
  if (k - 1 >= 1) runs[0].staircaseStart = false;
}

}  // namespace morvik
