// The pixel-corner lattice of one trace: corner and edge numbering, and the walk of a chain
// code over it that names the unit edge of every step and refuses steps leaving the lattice.
#pragma once

#include <cstdint>

#include "outline/pwctree.h"

struct Lattice {
  int64_t width = 0;   // pixels; the lattice has width + 1 corners per row
  int64_t height = 0;  // pixels; height + 1 rows of corners

  int64_t corners() const { return (width + 1) * (height + 1); }
  int64_t horizontalEdges() const { return width * (height + 1); }
  int64_t verticalEdges() const { return (width + 1) * height; }
  // All unit edges in one numbering: horizontal edges first, then vertical ones.
  int64_t edges() const { return horizontalEdges() + verticalEdges(); }
};

// Steps of a record's chain; a record whose chain copy failed has none.
inline int32_t ChainSteps(const PwCtree& record) {
  return record.chain ? record.chainLength : 0;
}

// Calls visit(edge) for the unit edge of every step of `record`'s chain, in chain order, with
// edges numbered as Lattice::edges(). Stops and returns false when the start corner lies
// outside the lattice, a code is not 0 to 3, a step would leave the lattice, or visit
// returns false.
template <typename Visit>
bool WalkChainEdges(const Lattice& lattice, const PwCtree& record, Visit&& visit) {
  const int32_t steps = ChainSteps(record);
  if (steps <= 0) return true;
  if (record.chainStart < 0 || record.chainStart >= lattice.corners()) return false;
  int64_t x = record.chainStart % (lattice.width + 1);
  int64_t y = record.chainStart / (lattice.width + 1);
  const int64_t verticalBase = lattice.horizontalEdges();
  for (int32_t i = 0; i < steps; ++i) {
    int64_t edge = 0;
    switch (record.chain[i]) {
      case 0:
        if (x >= lattice.width) return false;
        edge = y * lattice.width + x;
        ++x;
        break;
      case 1:
        if (y >= lattice.height) return false;
        edge = verticalBase + y * (lattice.width + 1) + x;
        ++y;
        break;
      case 2:
        if (x <= 0) return false;
        edge = y * lattice.width + x - 1;
        --x;
        break;
      case 3:
        if (y <= 0) return false;
        edge = verticalBase + (y - 1) * (lattice.width + 1) + x;
        --y;
        break;
      default:
        return false;
    }
    if (!visit(edge)) return false;
  }
  return true;
}
