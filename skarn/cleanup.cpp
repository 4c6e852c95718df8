// The cleanup driver: label, build the region graph, merge on it, repaint, and label again.
//
// Repainting can change how regions connect at a few corners (the crossing rule looks at the
// colours around a corner), so the repainted picture is labelled once more and checked; when it
// still has speckles or close neighbours it goes through another round. Each round builds
// border lists only around the regions that need work: theirs are complete, and whatever a
// merge disturbs beyond them is caught by the next check.
#include "skarn/cleanup.h"

#include <algorithm>

#include "skarn/merge_regions.h"
#include "skarn/region_graph.h"

namespace {

// Rounds after which the picture is taken as it is; pictures settle after two or three.
constexpr int MaxRounds = 8;

// Marks the regions cleanup has to deal with: speckles (unless there is only one region), and
// both regions of every pair that shares a side and lies within maxDistance. True if any.
bool markWork(const Regions& regions, int32_t speckleSize, int32_t maxDistance,
              std::vector<uint8_t>& marked) {
  marked.assign(regions.area.size(), 0);
  bool any = false;
  if (speckleSize > 0 && regions.count() > 1) {
    for (size_t r = 0; r < regions.area.size(); ++r) {
      marked[r] = regions.area[r] <= speckleSize;
      any = any || marked[r];
    }
  }
  if (maxDistance <= 0) return any;
  auto check = [&](const Run& a, const Run& b) {
    if (a.region == b.region ||
        colourDistance(regions.colour[a.region], regions.colour[b.region]) > maxDistance)
      return;
    marked[a.region] = marked[b.region] = 1;
    any = true;
  };
  for (size_t y = 0; y + 1 < regions.rowStart.size(); ++y) {
    for (size_t r = regions.rowStart[y] + 1; r < regions.rowStart[y + 1]; ++r)
      check(regions.runs[r - 1], regions.runs[r]);
    if (y > 0)
      forEachOverlap(regions, static_cast<int32_t>(y),
                     [&](const Run& below, const Run& above, int32_t) { check(below, above); });
  }
  return any;
}

// Gives every region whose colour changed its new colour.
void repaint(PixelGrid& grid, const Regions& regions, const std::vector<uint32_t>& colour) {
  for (int32_t y = 0; y < grid.height; ++y)
    for (size_t r = regions.rowStart[y]; r < regions.rowStart[y + 1]; ++r) {
      const Run& run = regions.runs[r];
      if (colour[run.region] != regions.colour[run.region])
        std::fill_n(&grid.colours[grid.index(run.x, y)], run.end - run.x, colour[run.region]);
    }
}

}  // namespace

Regions cleanPicture(PixelGrid& grid, int32_t speckleSize, int32_t colourDistance) {
  Regions regions;
  std::vector<uint8_t> marked;
  for (int round = 0;; ++round) {
    labelRegions(grid, regions);
    if (round == MaxRounds || !markWork(regions, speckleSize, colourDistance, marked)) return regions;
    repaint(grid, regions,
            mergeRegions(regions, buildRegionGraph(grid, regions, marked), speckleSize,
                         colourDistance));
  }
}
