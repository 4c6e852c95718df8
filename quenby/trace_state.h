// What the trace builder keeps for the time of one call: the lattice, the edge map from every
// unit edge to the top-level regions whose outer boundary runs along it, the region wrappers
// and the discovery set used while one hole is resolved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quenby/lattice.h"

constexpr uint32_t NoRegion = UINT32_MAX;

// One registered top-level record.
struct Region {
  PwCtree* record = nullptr;
  uint32_t parent = NoRegion;  // the region whose hole it was moved into
  uint32_t seenInHole = 0;     // number of the hole whose discovery set holds it
  bool moved = false;
};

class TraceState {
 public:
  // Sizes the edge map for a width x height image; false for sizes that are not positive or
  // whose lattice indices do not fit 32 bits. May throw std::bad_alloc.
  bool init(int32_t width, int32_t height);

  const Lattice& lattice() const { return lattice_; }

  // Registration: room for `count` entries (false when they cannot be indexed), then a new
  // region for each record and one entry per step of its outer boundary.
  bool reserveEntries(int64_t count);
  uint32_t addRegion(PwCtree* record);
  void pushEntry(int64_t edge, uint32_t region);

  Region& region(uint32_t index) { return regions_[index]; }
  // Regions in registration order, i.e. root list order of the registered records.
  uint32_t regionCount() const { return static_cast<uint32_t>(regions_.size()); }

  // Discovery set of the hole being resolved: distinct regions in the order first added.
  void startHole();
  // Adds the first and second region registered on `edge`; false when the edge has none.
  bool collectEdge(int64_t edge);
  const std::vector<uint32_t>& discovered() const { return discovered_; }

 private:
  struct Entry {
    uint32_t region;
    uint32_t next;  // index of the next entry of the slot, 0 at the end
  };
  void discover(uint32_t region);

  Lattice lattice_;
  std::vector<uint32_t> slots_;   // per edge: index of its first entry, 0 when empty
  std::vector<Entry> entries_;    // entry 0 is unused so that 0 can mean "none"
  std::vector<Region> regions_;
  std::vector<uint32_t> discovered_;
  uint32_t hole_ = 0;
};

// The steps of the call, in order. The first two return false on failure and may throw
// std::bad_alloc, which the export turns into false.
bool RegisterOutlines(TraceState& state, PwCtree& root);
bool ResolveHoles(TraceState& state, PwCtree& root);
// Never fails: removes moved and discarded records from the root's list.
void PruneRoot(TraceState& state, PwCtree& root);

// True when `record` was registered as a region (it has an outer boundary to register).
inline bool IsRegistered(const PwCtree& record) { return ChainSteps(record) >= 1; }
