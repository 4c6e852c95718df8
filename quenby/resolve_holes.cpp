// Hole resolution: every hole of every top-level record is either left alone (no chain),
// replaced by the one region that fills it, or turned into a group holding the regions found
// in it by flooding across shared outer edges.
#include "quenby/trace_state.h"

namespace {

// Adds to the discovery set the regions registered along every step of `record`'s chain;
// false when a step runs along an edge no outer boundary uses or leaves the lattice.
bool CollectAlong(TraceState& state, const PwCtree& record) {
  return WalkChainEdges(state.lattice(), record,
                        [&](int64_t edge) { return state.collectEdge(edge); });
}

// A region may hang under `owner` only once, and never under itself or one of its own
// descendants; a tree whose holes do not match its outer boundaries could ask for either.
bool CanMoveUnder(TraceState& state, uint32_t region, uint32_t owner) {
  if (state.region(region).moved) return false;
  for (uint32_t up = owner; up != NoRegion; up = state.region(up).parent)
    if (up == region) return false;
  return true;
}

// Hangs `region` in `cell` under the region `owner` (NoRegion for a chainless top-level record).
void MoveInto(TraceState& state, uint32_t region, uint32_t owner, PwCtreeCell& cell) {
  Region& moved = state.region(region);
  moved.moved = true;
  moved.parent = owner;
  moved.record->pointCount = MovedMark;
  cell.record = moved.record;
}

// Flood: every member, including members appended on the way, adds the regions sharing an
// outer edge with it.
bool Flood(TraceState& state) {
  for (size_t i = 0; i < state.discovered().size(); ++i)
    if (!CollectAlong(state, *state.region(state.discovered()[i]).record)) return false;
  return true;
}

// Makes `hole` a group whose children are the discovered regions in discovery order.
bool GatherIntoGroup(TraceState& state, PwCtree& hole, uint32_t owner) {
  hole.isGroup = 1;
  if (!Flood(state)) return false;
  for (uint32_t region : state.discovered()) {
    if (!CanMoveUnder(state, region, owner)) return false;
    PwCtreeCell* cell = appendChild(&hole);
    if (!cell) return false;
    deleteRecord(cell->record);
    MoveInto(state, region, owner, *cell);
  }
  return true;
}

bool ResolveHole(TraceState& state, PwCtreeCell& cell, uint32_t owner) {
  PwCtree* hole = cell.record;
  if (!hole || ChainSteps(*hole) < 1) return true;
  state.startHole();
  if (!CollectAlong(state, *hole)) return false;
  if (state.discovered().size() != 1) return GatherIntoGroup(state, *hole, owner);

  // One region fills the hole exactly: it takes the hole's place.
  const uint32_t region = state.discovered().front();
  if (!CanMoveUnder(state, region, owner)) return false;
  freeTree(hole);
  MoveInto(state, region, owner, cell);
  state.region(region).record->isGroup = 0;
  return true;
}

// Every top-level record becomes a drawable region outline without points.
void MarkAsRegion(PwCtree& record) {
  record.isGroup = 0;
  record.colour.edgeClass = 1;
  if (record.points) {
    delete[] record.points;
    record.points = nullptr;
    if (record.pointCount > 0) record.pointCount = 0;
  }
}

}  // namespace

bool ResolveHoles(TraceState& state, PwCtree& root) {
  uint32_t nextRegion = 0;
  for (PwCtreeCell* top = root.children; top; top = top->next) {
    PwCtree* record = top->record;
    if (!record) continue;
    // Registered records appear in the same order as their regions.
    const uint32_t owner = IsRegistered(*record) ? nextRegion++ : NoRegion;
    MarkAsRegion(*record);
    for (PwCtreeCell* cell = record->children; cell; cell = cell->next)
      if (!ResolveHole(state, *cell, owner)) return false;
  }
  return true;
}
