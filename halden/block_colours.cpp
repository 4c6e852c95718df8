// Block representatives: each 4 x 4 block's pixels are split in two, each half split again,
// and the largest of the four groups gives the block its colour.
#include <algorithm>
#include <array>

#include "halden/colour.h"
#include "halden/palette_stages.h"
#include "halden/parallel.h"

namespace halden {
namespace {

constexpr size_t BlockPixels = BlockSide * BlockSide;

// A list of at most one block's pixels, in the order they were collected.
struct PixelList {
  std::array<uint32_t, BlockPixels> colours{};
  size_t size = 0;

  void push(uint32_t colour) { colours[size++] = colour; }
  std::span<const uint32_t> view() const { return {colours.data(), size}; }
};

struct SplitGroups {
  PixelList first, second;
};

// Two seeds: the first pixel (weighted by the run of equal pixels it starts) and the first
// different one. Every later pixel moves the nearer seed towards itself (ties to the second),
// then all pixels go afresh to the nearer final seed (ties again to the second).
SplitGroups splitInTwo(std::span<const uint32_t> pixels) {
  SplitGroups groups;
  size_t run = 0;
  while (run < pixels.size() && pixels[run] == pixels[0]) ++run;
  if (run == pixels.size()) {
    for (uint32_t pixel : pixels) groups.first.push(pixel);
    return groups;
  }
  uint32_t seed1 = pixels[0], seed2 = pixels[run];
  int32_t weight1 = static_cast<int32_t>(run), weight2 = 1;
  for (size_t i = run + 1; i < pixels.size(); ++i) {
    const uint32_t pixel = pixels[i];
    if (paletteDistance(seed1, pixel) < paletteDistance(seed2, pixel)) {
      seed1 = weightedMerge(seed1, weight1++, pixel, 1);
    } else {
      seed2 = weightedMerge(seed2, weight2++, pixel, 1);
    }
  }
  for (uint32_t pixel : pixels) {
    const bool nearFirst = paletteDistance(seed1, pixel) < paletteDistance(seed2, pixel);
    (nearFirst ? groups.first : groups.second).push(pixel);
  }
  return groups;
}

uint32_t roundedMean(std::span<const uint32_t> pixels) {
  int32_t blue = 0, green = 0, red = 0;
  for (uint32_t pixel : pixels) {
    blue += blueOf(pixel);
    green += greenOf(pixel);
    red += redOf(pixel);
  }
  const auto count = static_cast<int32_t>(pixels.size());  // at most 16
  return makeColour(roundedQuotient(blue, count), roundedQuotient(green, count),
                    roundedQuotient(red, count));
}

}  // namespace

uint32_t blockRepresentative(std::span<const uint32_t> pixels) {
  const SplitGroups halves = splitInTwo(pixels);
  const SplitGroups firstHalf = splitInTwo(halves.first.view());
  const SplitGroups secondHalf = splitInTwo(halves.second.view());
  const PixelList* largest = &firstHalf.first;
  for (const PixelList* group : {&firstHalf.second, &secondHalf.first, &secondHalf.second}) {
    if (group->size > largest->size) largest = group;
  }
  return roundedMean(largest->view());
}

bool computeBlockColours(const uint32_t* pixels, int32_t width, int32_t height, BlockGrid& grid,
                         ProgressReport& progress, int workers) {
  grid.columns = (width + BlockSide - 1) / BlockSide;
  grid.rows = (height + BlockSide - 1) / BlockSide;
  grid.blocks.assign(static_cast<size_t>(grid.columns) * grid.rows, Block{});
  return runPhase(progress, grid.rows, workers, [&](int64_t fromRow, int64_t toRow) {
    for (int64_t row = fromRow; row < toRow; ++row) {
      const int64_t y0 = row * BlockSide, y1 = std::min<int64_t>(y0 + BlockSide, height);
      for (int64_t column = 0; column < grid.columns; ++column) {
        const int64_t x0 = column * BlockSide, x1 = std::min<int64_t>(x0 + BlockSide, width);
        PixelList list;
        for (int64_t x = x0; x < x1; ++x) {
          for (int64_t y = y0; y < y1; ++y) list.push(pixels[y * width + x] & ColourMask);
        }
        grid.blocks[row * grid.columns + column] = {blockRepresentative(list.view()),
                                                    static_cast<int64_t>(list.size)};
      }
    }
  });
}

}  // namespace halden
