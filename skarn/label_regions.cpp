// Two-pass labelling with a union-find over provisional labels. The first pass joins every pixel
// to its already visited neighbours (left, below, and the two lower diagonals the connectivity
// rule links); the second numbers the sets in order of their first pixel.
#include "skarn/label_regions.h"

#include "skarn/connectivity.h"

namespace {

// Union-find over provisional labels; a set's root is always its smallest label, which is the
// label made at the set's first pixel in storage order.
class LabelSets {
 public:
  int32_t make() {
    parent_.push_back(static_cast<int32_t>(parent_.size()));
    return parent_.back();
  }
  int32_t find(int32_t label) {
    while (parent_[label] != label) {
      parent_[label] = parent_[parent_[label]];
      label = parent_[label];
    }
    return label;
  }
  // Joins two sets; returns the root of the union.
  int32_t join(int32_t a, int32_t b) {
    a = find(a);
    b = find(b);
    if (a == b) return a;
    if (a > b) std::swap(a, b);
    parent_[b] = a;
    return a;
  }
  // Final region numbers, 0, 1, ... in order of each set's smallest label.
  std::vector<int32_t> number(int32_t& count) {
    std::vector<int32_t> region(parent_.size());
    count = 0;
    for (size_t label = 0; label < parent_.size(); ++label) {
      const int32_t root = find(static_cast<int32_t>(label));
      region[label] = root == static_cast<int32_t>(label) ? count++ : region[root];
    }
    return region;
  }

 private:
  std::vector<int32_t> parent_;
};

// Provisional label of pixel (x, y) from its visited neighbours, joining their sets.
int32_t provisionalLabel(const PixelGrid& grid, const std::vector<int32_t>& label, LabelSets& sets,
                         int32_t x, int32_t y) {
  const size_t i = grid.index(x, y);
  const uint32_t colour = grid.colours[i];
  const size_t w = static_cast<size_t>(grid.width);
  int32_t result = -1;
  auto link = [&](size_t neighbour) {
    result = result < 0 ? label[neighbour] : sets.join(result, label[neighbour]);
  };
  if (x > 0 && grid.colours[i - 1] == colour) link(i - 1);
  if (y > 0) {
    if (grid.colours[i - w] == colour) {
      link(i - w);
    } else {
      // Diagonals matter only when no side neighbour below already joins them.
      if (x > 0 && grid.colours[i - 1] != colour && diagonalLinked(grid, x, y, -1, -1))
        link(i - w - 1);
      if (x + 1 < grid.width && diagonalLinked(grid, x, y, 1, -1)) link(i - w + 1);
    }
  }
  return result < 0 ? sets.make() : result;
}

}  // namespace

Regions labelRegions(const PixelGrid& grid) {
  Regions regions;
  regions.label.resize(grid.pixelCount());
  LabelSets sets;
  for (int32_t y = 0; y < grid.height; ++y)
    for (int32_t x = 0; x < grid.width; ++x)
      regions.label[grid.index(x, y)] = provisionalLabel(grid, regions.label, sets, x, y);

  int32_t count = 0;
  const std::vector<int32_t> region = sets.number(count);
  regions.area.assign(static_cast<size_t>(count), 0);
  regions.colour.assign(static_cast<size_t>(count), 0);
  for (size_t i = 0; i < regions.label.size(); ++i) {
    const int32_t r = region[regions.label[i]];
    regions.label[i] = r;
    if (regions.area[r]++ == 0) regions.colour[r] = grid.colours[i];
  }
  return regions;
}
