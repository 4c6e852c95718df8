// Splitting row-wise work across a few threads. Every stage that uses it computes each output
// row from inputs no other band writes, so the result does not depend on the thread count.
#pragma once

#include <cstdint>
#include <functional>

#include "halden/progress.h"

namespace halden {

// Work on the half-open range [begin, end) of rows (or other units).
using BandWork = std::function<void(int64_t begin, int64_t end)>;

// Threads a call on `pixels` pixels should use: one for small images, where starting threads
// costs more than it saves, otherwise the machine's cores, at most 4.
int defaultWorkers(int64_t pixels);

// Runs `work` over [begin, end) in up to `workers` contiguous bands, the first on the calling
// thread. A thread that cannot be started leaves its band to the calling thread.
void runBands(int64_t begin, int64_t end, int workers, const BandWork& work);

// A long phase: resets the bar, then runs `work` over [0, units) one tenth at a time, stepping
// the bar after each tenth. False as soon as the user cancels (the tenths done stay done).
bool runPhase(ProgressReport& progress, int64_t units, int workers, const BandWork& work);

}  // namespace halden
