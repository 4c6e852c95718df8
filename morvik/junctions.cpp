// Counts, per lattice corner, the chain steps that start there (saturating: only "more than two"
// matters) over every working chain and the frame outline round the lattice border, then marks
// the steps that start at a corner counted three times or more.
#include "morvik/junctions.h"

namespace morvik {

namespace {

constexpr uint8_t kJunctionPasses = 3;

void countPass(std::vector<uint8_t>& passes, int64_t index) {
  uint8_t& count = passes[static_cast<size_t>(index)];
  if (count < kJunctionPasses) ++count;
}

// Calls visit(chainIndex, latticeIndex) for the corner where each step starts.
template <typename Visit>
void walkChain(const Lattice& lattice, const uint8_t* chain, int32_t length, Corner start,
               Visit&& visit) {
  const int64_t offsets[4] = {1, lattice.columns(), -1, -lattice.columns()};
  int64_t index = lattice.indexOf(start);
  for (int32_t i = 0; i < length; ++i) {
    visit(i, index);
    index += offsets[chain[i] & 3];
  }
}

// The frame outline runs once round the lattice border, so it passes each border corner once.
void countFrame(const Lattice& lattice, std::vector<uint8_t>& passes) {
  const int64_t columns = lattice.columns();
  const int64_t top = int64_t{lattice.height} * columns;
  for (int64_t x = 0; x < columns; ++x) {
    countPass(passes, x);
    countPass(passes, top + x);
  }
  for (int64_t y = 1; y < lattice.height; ++y) {
    countPass(passes, y * columns);
    countPass(passes, y * columns + lattice.width);
  }
}

}  // namespace

void markJunctions(const Lattice& lattice, WorkTree& work, std::vector<uint8_t>& passes) {
  for (const WorkNode& node : work.nodes) {
    if (!node.hasChain) continue;
    walkChain(lattice, work.chain(node), node.length, node.start,
              [&passes](int32_t, int64_t index) { countPass(passes, index); });
  }
  countFrame(lattice, passes);
  for (const WorkNode& node : work.nodes) {
    if (!node.hasChain) continue;
    uint8_t* chain = work.chain(node);
    walkChain(lattice, chain, node.length, node.start, [&](int32_t i, int64_t index) {
      if (passes[static_cast<size_t>(index)] >= kJunctionPasses) chain[i] |= kJunctionMark;
    });
  }
}

}  // namespace morvik
