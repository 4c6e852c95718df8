// Test helper: turns a label image into a nested outline tree as the extraction component and
// the trace builder would hand it to the curve converter. Every 4-connected area of one label is
// a region; its outer boundary and holes are closed chains with the region on their left; each
// hole is either replaced by the one region that fills it or becomes a group record holding the
// regions that lie in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "outline/pwctree.h"

namespace morvik_test {

// Pixel (x, y), y counted upwards, has label labels[y * width + x].
struct LabelImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<int32_t> labels;
  int32_t at(int32_t x, int32_t y) const { return labels[static_cast<size_t>(y) * width + x]; }
};

struct LabelTree {
  PwCtree* root = nullptr;
  std::vector<int32_t> component;       // per pixel: its region
  std::vector<PwCtree*> regions;        // per region: its record
  std::vector<bool> fillsHole;          // per region: it took the place of a hole record
  std::vector<PwCtree*> groups;         // group records (holes holding several regions)

  LabelTree() = default;
  LabelTree(const LabelTree&) = delete;
  LabelTree& operator=(const LabelTree&) = delete;
  LabelTree(LabelTree&& other) noexcept;
  ~LabelTree() { freeTree(root); }
};

LabelTree buildLabelTree(const LabelImage& image);

}  // namespace morvik_test
