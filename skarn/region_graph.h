// The adjacency of regions: which regions share a border, and how long that border is.
#pragma once

#include <cstdint>
#include <vector>

#include "skarn/label_regions.h"
#include "skarn/pixel_grid.h"

// One neighbour of a region and the length of their shared border in pixel sides.
struct Border {
  int32_t region;
  int32_t length;
};

// Per region a list of neighbours, each named once.
using RegionGraph = std::vector<std::vector<Border>>;

// The borders that touch a region marked in `wanted` (one flag per region): a marked region
// gets all its neighbours, an unmarked one only its marked neighbours. May throw
// std::bad_alloc.
RegionGraph buildRegionGraph(const PixelGrid& grid, const Regions& regions,
                             const std::vector<uint8_t>& wanted);

// Sums the lengths of repeated neighbours in `list` and drops entries naming `self`.
// `scratch` has one slot per region, all -1; they are -1 again on return.
void mergeBorders(std::vector<Border>& list, int32_t self, std::vector<int32_t>& scratch);
