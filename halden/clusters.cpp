// Clusters from the block grid: runs of similar blocks along each block row, then each row's
// clusters merged into similar clusters of the row below.
#include "halden/colour.h"
#include "halden/palette_stages.h"

namespace halden {
namespace {

constexpr int64_t NoCluster = -1;

struct ClusterList {
  std::vector<Cluster> clusters;
  std::vector<bool> removed;
  // For each block: the cluster it started, or NoCluster.
  std::vector<int64_t> startedBy;

  int64_t start(const Block& block, size_t blockIndex) {
    clusters.push_back({block.colour, block.weight});
    removed.push_back(false);
    startedBy[blockIndex] = static_cast<int64_t>(clusters.size()) - 1;
    return startedBy[blockIndex];
  }

  void mergeInto(int64_t target, uint32_t colour, int64_t weight) {
    Cluster& cluster = clusters[target];
    cluster.colour = weightedMerge(cluster.colour, cluster.weight, colour, weight);
    cluster.weight += weight;
  }
};

void clusterRows(const BlockGrid& grid, int32_t threshold, ClusterList& list) {
  for (int32_t row = 0; row < grid.rows; ++row) {
    const size_t rowStart = static_cast<size_t>(row) * grid.columns;
    int64_t current = list.start(grid.blocks[rowStart], rowStart);
    for (int32_t column = 1; column < grid.columns; ++column) {
      const Block& block = grid.blocks[rowStart + column];
      if (paletteDistance(list.clusters[current].colour, block.colour) <= threshold) {
        list.mergeInto(current, block.colour, block.weight);
      } else {
        current = list.start(block, rowStart + column);
      }
    }
  }
}

// Walks a pair of block rows left to right with the latest cluster started at or left of the
// column in each; a similar upper cluster is merged into the lower one and removed.
void mergeDown(const BlockGrid& grid, int32_t upperRow, int32_t threshold, ClusterList& list) {
  const size_t upperStart = static_cast<size_t>(upperRow) * grid.columns;
  const size_t lowerStart = upperStart + grid.columns;
  int64_t upper = NoCluster, lower = NoCluster;
  for (int32_t column = 0; column < grid.columns; ++column) {
    const int64_t upperStarted = list.startedBy[upperStart + column];
    const int64_t lowerStarted = list.startedBy[lowerStart + column];
    if (upperStarted != NoCluster) upper = upperStarted;
    if (lowerStarted != NoCluster) lower = lowerStarted;
    if (upper == NoCluster || lower == NoCluster) continue;
    const Cluster& above = list.clusters[upper];
    if (paletteDistance(list.clusters[lower].colour, above.colour) <= threshold) {
      list.mergeInto(lower, above.colour, above.weight);
      list.removed[upper] = true;
      upper = NoCluster;
    }
  }
}

}  // namespace

std::vector<Cluster> buildClusters(const BlockGrid& grid, int32_t threshold) {
  ClusterList list;
  list.startedBy.assign(grid.blocks.size(), NoCluster);
  clusterRows(grid, threshold, list);
  for (int32_t row = 0; row + 1 < grid.rows; ++row) mergeDown(grid, row, threshold, list);

  std::vector<Cluster> surviving;
  for (size_t i = 0; i < list.clusters.size(); ++i) {
    if (!list.removed[i]) surviving.push_back(list.clusters[i]);
  }
  return surviving;
}

}  // namespace halden
