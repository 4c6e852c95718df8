// The stages of palette building: block representatives, clusters along block rows merged down
// the block columns, selection by weight, the background choice and the progressive order.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "halden/progress.h"

namespace halden {

constexpr int32_t BlockSide = 4;            // blocks of 4 x 4 pixels
constexpr size_t MergedClusterLimit = 256;  // clusters taking part in the weight-ordered merge

// One block's representative colour (spare byte clear) and its pixel count.
struct Block {
  uint32_t colour = 0;
  int64_t weight = 0;
};

// Blocks row by row in buffer order; the last column and row may hold smaller blocks.
struct BlockGrid {
  int32_t columns = 0;
  int32_t rows = 0;
  std::vector<Block> blocks;
  const Block& at(int32_t column, int32_t row) const {
    return blocks[static_cast<size_t>(row) * columns + column];
  }
};

struct Cluster {
  uint32_t colour = 0;
  int64_t weight = 0;
};

// Representative colour of one block's pixels, listed column by column (rows increasing within
// a column): the rounded mean of the largest of four groups from two rounds of two-way splits.
uint32_t blockRepresentative(std::span<const uint32_t> pixels);

// Representatives of every block, one tenth of the block rows per progress step.
// False on cancel.
bool computeBlockColours(const uint32_t* pixels, int32_t width, int32_t height, BlockGrid& grid,
                         ProgressReport& progress, int workers);

// Clusters of consecutive similar blocks along each block row (distance at most
// `threshold`), then each cluster merged into a similar one started below it; the surviving
// clusters in list order.
std::vector<Cluster> buildClusters(const BlockGrid& grid, int32_t threshold);

// The clusters of weight at least `minWeight` (the heaviest 256 at most), pairs nearer than
// `mergeDistance` merged into the heavier one, heaviest first.
std::vector<Cluster> selectClusters(std::vector<Cluster> clusters, int32_t mergeDistance,
                                    int64_t minWeight);

// Position, among the first five clusters, of the one nearest to the most border blocks.
size_t chooseBackground(std::span<const Cluster> clusters, const BlockGrid& grid);

// Reorders colours[1..] so that each prefix is what remains when the list is merged down to
// that size; `weights` holds the cluster weights heaviest first.
void orderProgressively(std::span<uint32_t> colours, std::vector<int64_t> weights);

}  // namespace halden
