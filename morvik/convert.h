// Curve conversion of a whole outline tree: the driver behind both exports.
#pragma once

#include <cstdint>

#include "outline/pwctree.h"

namespace morvik {

// Which path along a boundary is fitted.
enum class ChainForm {
  Corners,  // the pixel corners of the record's chain
  Centres,  // the centres of the boundary pixels
};

// Gives every record with a chain its closed Bezier outline (group records only when
// fitGroups). False when the tree is missing, the lattice is empty or too large, the tolerance
// is NaN, or a record's points cannot be allocated; throws std::bad_alloc when working memory
// runs out. Either way the tree stays consistent: each record has its old points, none, or its
// new ones.
bool convertTree(PwCtree* root, double tolerance, int32_t width, int32_t height, bool fitGroups,
                 ChainForm form);

// Releases the points of every record and sets every pointCount to 0.
void dropAllPoints(PwCtree* root);

}  // namespace morvik
