// Checks on outline trees shared by the tracing fuzz targets. A failed check names what is
// wrong on stderr and aborts, so that libFuzzer keeps the input that caused it.
#pragma once

#include <cstdint>
#include <vector>

#include "outline/pwctree.h"

// Aborts with `what` unless `ok`.
void Require(bool ok, const char* what);

// Every record and cell reachable from the root exactly once (nothing shared, no cycle) and
// every lastChild on the last cell of its list. Returns the records depth-first, root first.
std::vector<PwCtree*> RequireOwnedOnce(PwCtree* root);

// True when the chain is present, holds codes 0 to 3 only, starts and stays on the
// (width + 1) x (height + 1) lattice of pixel corners and ends where it starts.
bool IsClosedOnLattice(const PwCtree& record, int32_t width, int32_t height);

// Area in pixels enclosed by a chain that IsClosedOnLattice accepted: positive when it runs
// counter-clockwise (lattice y upwards), negative when clockwise.
int64_t SignedArea(const PwCtree& record, int32_t width);

// Every record with pointCount > 0 holds 3n + 1 finite points (n >= 1), the last equal to the
// first.
void RequireClosedCurves(const std::vector<PwCtree*>& records);

// Every segment end of the record's curve lies near the converter's output box of lattice
// corners shifted by (+1, +1), [1, width + 1] x [1, height + 1]. Near, not on: a run next to a
// staircase gets its candidate point half the length of the run two places on away from its
// corner, which may lie beyond a short run and past the image edge by up to half the lattice.
void RequireNearImage(const PwCtree& record, int32_t width, int32_t height);
