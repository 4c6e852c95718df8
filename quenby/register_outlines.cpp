// Registration: every top-level record with an outer boundary becomes a region, and every
// step of that boundary files the region under the unit edge it runs along.
#include "quenby/trace_state.h"

namespace {

template <typename Visit>
void ForEachRecord(PwCtree& root, Visit&& visit) {
  for (PwCtreeCell* cell = root.children; cell; cell = cell->next)
    if (cell->record) visit(*cell->record);
}

}  // namespace

bool RegisterOutlines(TraceState& state, PwCtree& root) {
  int64_t steps = 0;
  ForEachRecord(root, [&](PwCtree& record) {
    if (IsRegistered(record)) steps += ChainSteps(record);
  });
  if (!state.reserveEntries(steps)) return false;

  bool inLattice = true;
  ForEachRecord(root, [&](PwCtree& record) {
    if (!inLattice || !IsRegistered(record)) return;
    const uint32_t region = state.addRegion(&record);
    inLattice = WalkChainEdges(state.lattice(), record, [&](int64_t edge) {
      state.pushEntry(edge, region);
      return true;
    });
  });
  return inLattice;
}
