// Cleanup of a reduced-colour picture: speckle removal and merging of close colours.
#pragma once

#include <cstdint>

#include "skarn/label_regions.h"
#include "skarn/pixel_grid.h"

// Cleans `grid` in place and returns the labelling of the cleaned picture (may throw
// std::bad_alloc). Afterwards no region has at most `speckleSize` pixels unless it is the only
// region, and no two neighbouring regions are at most `colourDistance` apart (colourDistance()
// in merge_regions.h); values of 0 or below switch the respective part off. (A picture that
// has not settled after the round limit in cleanup.cpp is returned as it stands then.)
Regions cleanPicture(PixelGrid& grid, int32_t speckleSize, int32_t colourDistance);
