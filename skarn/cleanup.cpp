// The cleanup driver: label, build the region graph, merge on it, repaint, and label again.
//
// Repainting can change how regions connect at a few corners (the crossing rule looks at the
// colours around a corner), so the repainted picture is labelled once more and checked; when it
// still has speckles or close neighbours it goes through another round.
#include "skarn/cleanup.h"

#include <algorithm>

#include "skarn/merge_regions.h"
#include "skarn/region_graph.h"

namespace {

// Rounds after which the picture is taken as it is; pictures settle after two or three.
constexpr int MaxRounds = 8;

bool hasSpeckles(const Regions& regions, int32_t speckleSize) {
  if (speckleSize <= 0 || regions.count() < 2) return false;
  return std::any_of(regions.area.begin(), regions.area.end(),
                     [&](int32_t area) { return area <= speckleSize; });
}

// True when two regions that share a side are at most maxDistance apart.
bool hasCloseNeighbours(const Regions& regions, int32_t maxDistance) {
  if (maxDistance <= 0) return false;
  auto close = [&](const Run& a, const Run& b) {
    return a.region != b.region &&
           colourDistance(regions.colour[a.region], regions.colour[b.region]) <= maxDistance;
  };
  for (size_t y = 0; y + 1 < regions.rowStart.size(); ++y) {
    for (size_t r = regions.rowStart[y] + 1; r < regions.rowStart[y + 1]; ++r)
      if (close(regions.runs[r - 1], regions.runs[r])) return true;
    bool found = false;
    if (y > 0)
      forEachOverlap(regions, static_cast<int32_t>(y),
                     [&](const Run& b, const Run& a, int32_t) { found = found || close(b, a); });
    if (found) return true;
  }
  return false;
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
  for (int round = 0;; ++round) {
    labelRegions(grid, regions);
    if (round == MaxRounds) return regions;
    if (!hasSpeckles(regions, speckleSize) && !hasCloseNeighbours(regions, colourDistance))
      return regions;
    repaint(grid, regions,
            mergeRegions(regions, buildRegionGraph(grid, regions), speckleSize, colourDistance));
  }
}
