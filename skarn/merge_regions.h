// Region merging for cleanup: speckle removal and merging of close colours on the region graph.
#pragma once

#include <cstdint>
#include <vector>

#include "skarn/label_regions.h"
#include "skarn/region_graph.h"

// Distance between two packed colours: 2 |d blue| + 4 |d green| + 3 |d red|, the weighting the
// raster preprocessing uses for colour tolerances, so one setting means the same everywhere.
int32_t colourDistance(uint32_t a, uint32_t b);

// The colour every region takes after cleanup (may throw std::bad_alloc):
// - speckles: a region of at most `speckleSize` pixels, smallest first, joins the neighbour with
//   which it shares the longest border (ties: the larger neighbour, then the lower number) and
//   takes its colour; a merged region that is still that small goes round again;
// - colours: then neighbouring regions whose colours are at most `colourDistance` apart merge,
//   the closest pair first, and the merged region keeps the colour of the larger of the two.
// Only colours already present are ever used. `graph` is consumed; it must list every neighbour
// of each speckle and of each region with a close neighbour (see buildRegionGraph).
std::vector<uint32_t> mergeRegions(const Regions& regions, RegionGraph graph, int32_t speckleSize,
                                   int32_t colourDistance);
