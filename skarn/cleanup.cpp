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

bool hasCloseNeighbours(const Regions& regions, const RegionGraph& graph, int32_t maxDistance) {
  if (maxDistance <= 0) return false;
  for (size_t r = 0; r < graph.size(); ++r)
    for (const Border& border : graph[r])
      if (colourDistance(regions.colour[r], regions.colour[border.region]) <= maxDistance) return true;
  return false;
}

void repaint(PixelGrid& grid, const Regions& regions, const std::vector<uint32_t>& colour) {
  for (int32_t y = 0; y < grid.height; ++y)
    for (size_t r = regions.rowStart[y]; r < regions.rowStart[y + 1]; ++r) {
      const Run& run = regions.runs[r];
      std::fill_n(&grid.colours[grid.index(run.x, y)], run.end - run.x, colour[run.region]);
    }
}

}  // namespace

Regions cleanPicture(PixelGrid& grid, int32_t speckleSize, int32_t colourDistance) {
  for (int round = 0;; ++round) {
    Regions regions = labelRegions(grid);
    if (round == MaxRounds || (speckleSize <= 0 && colourDistance <= 0)) return regions;
    const bool speckles = hasSpeckles(regions, speckleSize);
    if (!speckles && colourDistance <= 0) return regions;
    RegionGraph graph = buildRegionGraph(grid, regions);
    if (!speckles && !hasCloseNeighbours(regions, graph, colourDistance)) return regions;
    repaint(grid, regions, mergeRegions(regions, std::move(graph), speckleSize, colourDistance));
  }
}
