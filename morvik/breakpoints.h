// Choosing the breakpoints of a piece: the candidates where one cubic segment ends and the next
// begins.
#pragma once

#include <vector>

#include "morvik/fit_types.h"

namespace morvik {

// Marks long elements: runs of at least longRunLimit steps outside staircases (their candidates
// become breakpoints) and staircases spanning at least longRunLimit (fitted as one segment).
void markLongElements(const std::vector<Run>& runs, const Piece& piece, int32_t longRunLimit,
                      std::vector<Element>& elements, std::vector<Candidate>& candidates);

// Greedy pass: from each breakpoint, the furthest candidate that keeps every candidate in
// between within deviationLimit of the chord becomes the next breakpoint.
void chooseBreakpoints(const std::vector<Run>& runs, const Piece& piece, double deviationLimit,
                       const std::vector<Element>& elements, std::vector<Candidate>& candidates);

}  // namespace morvik
