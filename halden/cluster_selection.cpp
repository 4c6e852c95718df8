// Selection of the palette's clusters by weight and the choice of the background cluster.
#include <algorithm>

#include "halden/colour.h"
#include "halden/palette_stages.h"

namespace halden {
namespace {

// Only the heaviest clusters compete for the background; `selectClusters` returns them heaviest
// first, so at most the first five are considered.
constexpr size_t BackgroundCandidates = 5;

void sortHeaviestFirst(std::vector<Cluster>& clusters) {
  // The stable sort keeps clusters of equal weight in their incoming order, so ties are settled
  // the same way on every run.
  std::stable_sort(clusters.begin(), clusters.end(),
                   [](const Cluster& a, const Cluster& b) { return a.weight > b.weight; });
}

}  // namespace

std::vector<Cluster> selectClusters(std::vector<Cluster> clusters, int32_t mergeDistance,
                                    int64_t minWeight) {
  sortHeaviestFirst(clusters);
  // The list is sorted, so counting stops at the first cluster below `minWeight` or at
  // `MergedClusterLimit`; every later cluster is dropped.
  size_t heavy = 0;
  while (heavy < clusters.size() && heavy < MergedClusterLimit &&
         clusters[heavy].weight >= minWeight) {
    ++heavy;
  }
  std::vector<bool> absorbed(heavy, false);
  // Greedy merge: each kept cluster absorbs every later, unabsorbed one within `mergeDistance`,
  // comparing against its own colour as updated by earlier absorptions.
  for (size_t j = 0; j < heavy; ++j) {
    if (absorbed[j]) continue;
    for (size_t k = j + 1; k < heavy; ++k) {
      if (absorbed[k]) continue;
      Cluster& keeper = clusters[j];
      if (paletteDistance(keeper.colour, clusters[k].colour) < mergeDistance) {
        keeper.colour =
            weightedMerge(keeper.colour, keeper.weight, clusters[k].colour, clusters[k].weight);
        keeper.weight += clusters[k].weight;
        absorbed[k] = true;
      }
    }
  }
  std::vector<Cluster> selected;
  for (size_t i = 0; i < heavy; ++i) {
    if (!absorbed[i]) selected.push_back(clusters[i]);
  }
  // Merging changes weights, so the survivors are sorted again.
  sortHeaviestFirst(selected);
  return selected;
}

size_t chooseBackground(std::span<const Cluster> clusters, const BlockGrid& grid) {
  // With no clusters, `borderBlocks` is empty and `max_element` returns its begin, so the result
  // is 0.
  const size_t candidates = std::min(BackgroundCandidates, clusters.size());
  std::vector<int64_t> borderBlocks(candidates, 0);
  for (int32_t row = 0; row < grid.rows; ++row) {
    for (int32_t column = 0; column < grid.columns; ++column) {
      const bool onBorder =
          row == 0 || row == grid.rows - 1 || column == 0 || column == grid.columns - 1;
      if (!onBorder) continue;
      const uint32_t colour = grid.at(column, row).colour;
      size_t nearest = 0;
      // Strict `<` leaves ties with the lower, heavier index.
      for (size_t i = 1; i < candidates; ++i) {
        if (paletteDistance(clusters[i].colour, colour) <
            paletteDistance(clusters[nearest].colour, colour)) {
          nearest = i;
        }
      }
      ++borderBlocks[nearest];
    }
  }
  // `max_element` returns the first maximum, so a tie in border counts also goes to the heavier
  // cluster.
  return static_cast<size_t>(std::max_element(borderBlocks.begin(), borderBlocks.end()) -
                             borderBlocks.begin());
}

}  // namespace halden
