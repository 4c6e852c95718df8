// Connected-component labelling of a picture into colour regions under the connectivity rule.
#pragma once

#include <cstdint>
#include <vector>

#include "skarn/pixel_grid.h"

// Every pixel's region, regions numbered 0, 1, ... in the storage order of their first pixel
// (bottom row first, left to right).
struct Regions {
  std::vector<int32_t> label;     // per pixel
  std::vector<int32_t> area;      // pixels per region
  std::vector<uint32_t> colour;   // packed colour per region
  int32_t count() const { return static_cast<int32_t>(area.size()); }
};

// Labels the picture in two passes over the pixels (may throw std::bad_alloc).
Regions labelRegions(const PixelGrid& grid);
