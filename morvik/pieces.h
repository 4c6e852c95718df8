// Cutting an outline's runs into straight corner runs and pieces, and laying a piece out in the
// direction it is fitted in.
#pragma once

#include <vector>

#include "morvik/fit_types.h"

namespace morvik {

// The corner runs and pieces of an outline in output order (a piece that wraps past the last
// run comes last); the direction of every piece is decided.
void splitOutline(std::vector<Run>& runs, std::vector<OutlinePart>& parts);

// The elements and candidates of a piece in traversal order.
void layOutPiece(std::vector<Run>& runs, const Piece& piece, std::vector<Element>& elements,
                 std::vector<Candidate>& candidates);

}  // namespace morvik
