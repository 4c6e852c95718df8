// The cleanup driver: label, merge on the region graph, repaint, and label again.
//
// Repainting can change how regions connect at a few corners (the crossing rule looks at the
// colours around a corner), so the repainted picture is labelled once more and checked; in the
// rare case that it still has speckles or close neighbours, it goes through another round.
#include "skarn/cleanup.h"

#include "skarn/merge_regions.h"
#include "skarn/region_graph.h"

namespace {

// Rounds after which the picture is taken as it is; real pictures settle after one.
constexpr int MaxRounds = 8;

bool hasSpeckles(const Regions& regions, int32_t speckleSize) {
  if (speckleSize <= 0 || regions.count() < 2) return false;
  for (int32_t area : regions.area)
    if (area <= speckleSize) return true;
  return false;
}

// True when two side-by-side pixels of different colours are at most maxDistance apart
// (pixels of one colour that share a side are always one region).
bool hasCloseNeighbours(const PixelGrid& grid, int32_t maxDistance) {
  if (maxDistance <= 0) return false;
  const size_t w = static_cast<size_t>(grid.width);
  for (size_t i = 0; i < grid.pixelCount(); ++i) {
    const uint32_t c = grid.colours[i];
    if (i % w + 1 < w && grid.colours[i + 1] != c && colourDistance(c, grid.colours[i + 1]) <= maxDistance)
      return true;
    if (i + w < grid.pixelCount() && grid.colours[i + w] != c &&
        colourDistance(c, grid.colours[i + w]) <= maxDistance)
      return true;
  }
  return false;
}

}  // namespace

Regions cleanPicture(PixelGrid& grid, int32_t speckleSize, int32_t colourDistance) {
  for (int round = 0;; ++round) {
    Regions regions = labelRegions(grid);
    const bool work = hasSpeckles(regions, speckleSize) || hasCloseNeighbours(grid, colourDistance);
    if (!work || round == MaxRounds) return regions;
    const std::vector<uint32_t> colour =
        mergeRegions(regions, buildRegionGraph(grid, regions), speckleSize, colourDistance);
    for (size_t i = 0; i < grid.pixelCount(); ++i) grid.colours[i] = colour[regions.label[i]];
  }
}
