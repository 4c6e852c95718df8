// Pruning: moved regions leave the root's list (they now belong to the record they hang
// under) and discarded records are freed with their subtrees.
#include "quenby/trace_state.h"

namespace {

// Releases detached cells with their records and subtrees.
void ReleaseCells(PwCtreeCell* cell) {
  while (cell) {
    PwCtreeCell* next = cell->next;
    freeTree(cell->record);
    delete cell;
    cell = next;
  }
}

}  // namespace

void PruneRoot(TraceState& state, PwCtree& root) {
  // Discarded records are only collected during the walk: a region moved into one of their
  // holes may still have its own cell further down the root's list.
  PwCtreeCell* discarded = nullptr;
  PwCtreeCell* lastKept = nullptr;
  PwCtreeCell** link = &root.children;
  uint32_t nextRegion = 0;  // registered records come in the order of their regions
  while (PwCtreeCell* cell = *link) {
    PwCtree* record = cell->record;
    const bool registered = record && IsRegistered(*record) && nextRegion < state.regionCount();
    const bool moved = registered && state.region(nextRegion++).moved;
    const bool discard = record && !moved && record->pointCount == DiscardMark;
    if (!moved && !discard) {
      lastKept = cell;
      link = &cell->next;
      continue;
    }
    *link = cell->next;
    if (moved) {
      delete cell;  // the record belongs to the record it was moved under
    } else {
      cell->next = discarded;
      discarded = cell;
    }
  }
  root.lastChild = lastKept;
  ReleaseCells(discarded);
}
