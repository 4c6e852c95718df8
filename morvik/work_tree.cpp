// The lattice of one call and the working nodes that mirror the outline tree.
#include "morvik/work_tree.h"

#include <limits>

namespace morvik {

bool makeLattice(int32_t width, int32_t height, Lattice& lattice) {
  if (width <= 0 || height <= 0) return false;
  lattice.width = width;
  lattice.height = height;
  return lattice.corners() - 1 <= std::numeric_limits<int32_t>::max();
}

void collectNodes(PwCtree* root, WorkTree& work) {
  work.nodes.clear();
  walkTree(root, [&work](PwCtree* record, int) {
    WorkNode node;
    node.record = record;
    work.nodes.push_back(node);
  });
}

}  // namespace morvik
