// Region merging on a union-find over regions. Each surviving region (a set's root) holds its
// area, its colour and its border list; a merge appends the shorter border list to the longer
// one, and a list is tidied (neighbours resolved to their roots, repeats summed) when read.
#include "skarn/merge_regions.h"

#include <cstdlib>
#include <functional>
#include <queue>
#include <tuple>
#include <utility>

int32_t colourDistance(uint32_t a, uint32_t b) {
  auto channel = [&](int shift) {
    return std::abs(static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF));
  };
  return 2 * channel(0) + 4 * channel(8) + 3 * channel(16);
}

namespace {

class RegionMerger {
 public:
  RegionMerger(const Regions& regions, RegionGraph graph)
      : parent_(regions.area.size()),
        area_(regions.area.begin(), regions.area.end()),
        colour_(regions.colour),
        borders_(std::move(graph)),
        scratch_(regions.area.size(), -1) {
    for (size_t r = 0; r < parent_.size(); ++r) parent_[r] = static_cast<int32_t>(r);
  }

  void removeSpeckles(int32_t speckleSize);
  void mergeColours(int32_t maxDistance);

  std::vector<uint32_t> finalColours() {
    std::vector<uint32_t> result(parent_.size());
    for (size_t r = 0; r < parent_.size(); ++r) result[r] = colour_[find(static_cast<int32_t>(r))];
    return result;
  }

 private:
  int32_t find(int32_t r) {
    while (parent_[r] != r) {
      parent_[r] = parent_[parent_[r]];
      r = parent_[r];
    }
    return r;
  }

  // The current neighbours of root `r`, each a root named once.
  const std::vector<Border>& neighbours(int32_t r) {
    std::vector<Border>& list = borders_[r];
    for (Border& border : list) border.region = find(border.region);
    mergeBorders(list, r, scratch_);
    return list;
  }

  // Joins roots a and b into one region of the given colour; returns the new root.
  int32_t unite(int32_t a, int32_t b, uint32_t colour) {
    if (borders_[a].size() < borders_[b].size()) std::swap(a, b);
    parent_[b] = a;
    area_[a] += area_[b];
    colour_[a] = colour;
    std::vector<Border>& into = borders_[a];
    into.insert(into.end(), borders_[b].begin(), borders_[b].end());
    std::vector<Border>().swap(borders_[b]);
    return a;
  }

  std::vector<int32_t> parent_;
  std::vector<int64_t> area_;
  std::vector<uint32_t> colour_;
  RegionGraph borders_;
  std::vector<int32_t> scratch_;
};

void RegionMerger::removeSpeckles(int32_t speckleSize) {
  using Entry = std::pair<int64_t, int32_t>;  // area, region
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
  for (size_t r = 0; r < area_.size(); ++r)
    if (area_[r] <= speckleSize) queue.push({area_[r], static_cast<int32_t>(r)});
  while (!queue.empty()) {
    const auto [area, r] = queue.top();
    queue.pop();
    if (find(r) != r || area_[r] != area) continue;  // merged away or grown since queued
    const std::vector<Border>& list = neighbours(r);
    if (list.empty()) continue;  // the whole picture: nothing to vanish into
    const Border* best = &list.front();
    for (const Border& border : list) {
      const int64_t bestArea = area_[best->region], area2 = area_[border.region];
      if (std::tie(border.length, area2) > std::tie(best->length, bestArea) ||
          (border.length == best->length && area2 == bestArea && border.region < best->region))
        best = &border;
    }
    const int32_t into = best->region;
    const int32_t root = unite(r, into, colour_[into]);
    if (area_[root] <= speckleSize) queue.push({area_[root], root});
  }
}

void RegionMerger::mergeColours(int32_t maxDistance) {
  using Entry = std::tuple<int32_t, int32_t, int32_t>;  // distance, region, region
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
  auto offerNeighbours = [&](int32_t r, uint32_t colour) {
    for (const Border& border : neighbours(r)) {
      const int32_t d = colourDistance(colour, colour_[border.region]);
      if (d <= maxDistance) queue.push({d, r, border.region});
    }
  };
  for (size_t r = 0; r < parent_.size(); ++r)
    if (find(static_cast<int32_t>(r)) == static_cast<int32_t>(r))
      offerNeighbours(static_cast<int32_t>(r), colour_[r]);
  while (!queue.empty()) {
    const auto [queued, first, second] = queue.top();
    queue.pop();
    const int32_t a = find(first), b = find(second);
    if (a == b) continue;
    const int32_t d = colourDistance(colour_[a], colour_[b]);
    if (d > maxDistance) continue;
    if (d != queued) {  // a colour changed since queued: wait for the pair's turn
      queue.push({d, a, b});
      continue;
    }
    const bool aLarger = area_[a] > area_[b] || (area_[a] == area_[b] && a < b);
    const int32_t larger = aLarger ? a : b, smaller = aLarger ? b : a;
    const uint32_t colour = colour_[larger];
    // The smaller region's neighbours now border the larger region's colour.
    offerNeighbours(smaller, colour);
    unite(larger, smaller, colour);
  }
}

}  // namespace

std::vector<uint32_t> mergeRegions(const Regions& regions, RegionGraph graph, int32_t speckleSize,
                                   int32_t colourDistance) {
  RegionMerger merger(regions, std::move(graph));
  if (speckleSize > 0) merger.removeSpeckles(speckleSize);
  if (colourDistance > 0) merger.mergeColours(colourDistance);
  return merger.finalColours();
}
