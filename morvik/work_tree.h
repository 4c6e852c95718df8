// The converter's working tree: one node per record of the outline tree in depth-first order,
// each with a private copy of the chain that the junction analysis may mark.
#pragma once

#include <cstdint>
#include <vector>

#include "morvik/fit_types.h"
#include "outline/pwctree.h"

namespace morvik {

// The (width + 1) x (height + 1) lattice of pixel corners.
struct Lattice {
  int32_t width = 0;  // pixels
  int32_t height = 0;
  int64_t columns() const { return int64_t{width} + 1; }
  int64_t corners() const { return columns() * (int64_t{height} + 1); }
  int64_t indexOf(Corner c) const { return c.y * columns() + c.x; }
  bool contains(Corner c) const { return c.x >= 0 && c.y >= 0 && c.x <= width && c.y <= height; }
};

// False unless both sizes are positive and every lattice index fits the 32-bit chain start.
bool makeLattice(int32_t width, int32_t height, Lattice& lattice);

struct WorkNode {
  PwCtree* record = nullptr;
  bool hasChain = false;  // a usable chain was copied (or derived)
  size_t chainOffset = 0;  // into WorkTree::chains
  int32_t length = 0;
  Corner start{};
};

struct WorkTree {
  std::vector<WorkNode> nodes;  // depth-first, a record before its children
  std::vector<uint8_t> chains;  // private chain copies, one after another
  uint8_t* chain(const WorkNode& node) { return chains.data() + node.chainOffset; }
};

// One node per record of the tree, the root included.
void collectNodes(PwCtree* root, WorkTree& work);

// Private copies of the records' chains. A chain that is missing, holds a code above 3 or
// leaves the lattice is not copied: its record gets no curve.
void copyChains(const Lattice& lattice, WorkTree& work);

// Chains through the centres of the boundary pixels, derived from the records' chains. A chain
// whose derived path would leave the lattice is dropped like an unusable one.
void deriveCentreChains(const Lattice& lattice, WorkTree& work);

}  // namespace morvik
