// Cubic segments between the breakpoints of a piece, shaped by the bulge of the candidates.
#pragma once

#include <vector>

#include "morvik/fit_types.h"

namespace morvik {

// The tangent angle (radians) at which a cubic with control arms of 0.4 chord bulges by
// x = 2 * mean offset / chord: the t nearest to solving cot t - 1/t + x = 0 on a coarse grid.
double angleFor(double x);

// Appends the segments between consecutive kept breakpoints of a piece (and the closing one of a
// closed piece) in the piece's traversal order, in output coordinates (lattice + 1).
void shapePieceSegments(const std::vector<Candidate>& candidates, bool closed,
                        std::vector<int32_t>& kept, std::vector<Bezier>& segments);

}  // namespace morvik
