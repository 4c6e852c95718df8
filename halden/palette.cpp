// Palette building's driver: blocks, clusters, selection, background, output and order.
#include "halden/palette.h"

#include <algorithm>

#include "halden/palette_stages.h"

namespace halden {
namespace {

// A colour needs this share of the image's pixels to get its own entry.
constexpr double MinWeightShare = 0.000225;
// Blocks along a row join a cluster within this share of the merge distance.
constexpr double RowMergeShare = 0.7;

}  // namespace

int32_t buildPalette(uint32_t* palette, int32_t mergeDistance, const uint32_t* pixels,
                     int32_t width, int32_t height, bool progressive, ProgressReport& progress,
                     int workers) {
  BlockGrid grid;
  if (!computeBlockColours(pixels, width, height, grid, progress, workers)) return 0;
  const auto rowThreshold = static_cast<int32_t>(mergeDistance * RowMergeShare);
  const auto minWeight = static_cast<int64_t>(static_cast<double>(width) * height * MinWeightShare);
  const std::vector<Cluster> clusters =
      selectClusters(buildClusters(grid, rowThreshold), mergeDistance, minWeight);
  if (clusters.empty()) return 0;

  const size_t background = chooseBackground(clusters, grid);
  const size_t count = std::min<size_t>(clusters.size(), MaxPaletteColours);
  std::vector<uint32_t> colours{clusters[background].colour};
  std::vector<int64_t> weights;
  for (size_t i = 0; i < clusters.size() && colours.size() < count; ++i) {
    if (i != background) colours.push_back(clusters[i].colour);
  }
  // The order's weight list is the heaviest-first list of cluster weights; it does not follow
  // the background to the front, so with a background that is not the heaviest cluster the
  // first entries are judged by their neighbours' weights.
  for (size_t i = 0; i < count; ++i) weights.push_back(clusters[i].weight);
  if (progressive) orderProgressively(colours, weights);
  std::copy(colours.begin(), colours.end(), palette);
  return static_cast<int32_t>(count);
}

}  // namespace halden
