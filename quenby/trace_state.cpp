// The edge map, region wrappers and discovery set of one trace-builder call.
#include "quenby/trace_state.h"

bool TraceState::init(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return false;
  lattice_ = Lattice{width, height};
  // chainStart is a 32-bit lattice index, so larger lattices cannot be addressed.
  if (lattice_.corners() > INT32_MAX) return false;
  slots_.assign(static_cast<size_t>(lattice_.edges()), 0);
  entries_.assign(1, Entry{NoRegion, 0});
  return true;
}

uint32_t TraceState::addRegion(PwCtree* record) {
  regions_.push_back(Region{record});
  return static_cast<uint32_t>(regions_.size() - 1);
}

bool TraceState::reserveEntries(int64_t count) {
  // Entry indices are 32-bit; an edge map this large could not be addressed.
  if (count >= int64_t{UINT32_MAX}) return false;
  entries_.reserve(static_cast<size_t>(count) + 1);
  return true;
}

void TraceState::pushEntry(int64_t edge, uint32_t region) {
  uint32_t& head = slots_[static_cast<size_t>(edge)];
  entries_.push_back(Entry{region, head});
  head = static_cast<uint32_t>(entries_.size() - 1);
}

void TraceState::startHole() {
  discovered_.clear();
  ++hole_;
}

void TraceState::discover(uint32_t region) {
  Region& wrapper = regions_[region];
  if (wrapper.seenInHole == hole_) return;
  wrapper.seenInHole = hole_;
  discovered_.push_back(region);
}

bool TraceState::collectEdge(int64_t edge) {
  const uint32_t first = slots_[static_cast<size_t>(edge)];
  if (first == 0) return false;
  discover(entries_[first].region);
  // An edge has at most one region on each side; entries past the second are not looked at.
  const uint32_t second = entries_[first].next;
  if (second != 0) discover(entries_[second].region);
  return true;
}
