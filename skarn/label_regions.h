// Connected-component labelling of a picture into colour regions under the connectivity rule.
#pragma once

#include <cstdint>
#include <vector>

#include "skarn/pixel_grid.h"

// A run: pixels x .. end - 1 of one row, all of one colour and therefore of one region.
struct Run {
  int32_t x;
  int32_t end;
  int32_t region;
};

// The regions of a picture as runs row by row, regions numbered 0, 1, ... in the storage order
// of their first pixel (bottom row first, left to right).
struct Regions {
  std::vector<Run> runs;          // row 0's runs left to right, then row 1's, ...
  std::vector<size_t> rowStart;   // height + 1 entries: row y's runs are [rowStart[y], rowStart[y + 1])
  std::vector<int32_t> area;      // pixels per region
  std::vector<uint32_t> colour;   // packed colour per region
  int32_t count() const { return static_cast<int32_t>(area.size()); }
};

// Labels the picture in one pass over its pixels and two over its runs into `regions`, reusing
// its memory (may throw std::bad_alloc).
void labelRegions(const PixelGrid& grid, Regions& regions);

// Calls visit(below, above, length) for every stretch of horizontal sides between a run of row
// y - 1 and a run of row y, left to right.
template <typename Visit>
void forEachOverlap(const Regions& regions, int32_t y, Visit&& visit) {
  size_t below = regions.rowStart[y - 1], above = regions.rowStart[y];
  while (below < regions.rowStart[y] && above < regions.rowStart[y + 1]) {
    const Run& b = regions.runs[below];
    const Run& a = regions.runs[above];
    visit(b, a, (a.end < b.end ? a.end : b.end) - (a.x > b.x ? a.x : b.x));
    if (a.end <= b.end) ++above;
    if (b.end <= a.end) ++below;
  }
}
