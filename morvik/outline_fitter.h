// The outline fitter: one closed chain code (with junction marks) to a closed chain of cubic
// Bezier segments within a tolerance.
#pragma once

#include <cstdint>
#include <vector>

#include "morvik/fit_types.h"

namespace morvik {

// deviationLimit 2 t; shortRunLimit trunc(2 t) and longRunLimit trunc(20 t), saturated to the
// 32-bit range.
FitLimits limitsFor(double tolerance);

// Fits a chain of `length` codes (low two bits the direction, kJunctionMark on a step whose
// start corner is a junction) that starts at lattice corner `start`. `segments` receives the
// closed outline in output coordinates (lattice + 1), or nothing when the chain has fewer than
// four runs. Throws std::bad_alloc when a table cannot grow.
void fitOutline(const uint8_t* chain, int32_t length, Corner start, const FitLimits& limits,
                FitScratch& scratch, std::vector<Bezier>& segments);

}  // namespace morvik
