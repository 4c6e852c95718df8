// Region fill: collect the clicked pixel's region under the connectivity rule (on the picture as
// it was, since recolouring would change the crossing decisions), then recolour it.
#include "skarn/region_fill.h"

#include <algorithm>
#include <vector>

#include "skarn/connectivity.h"

namespace {

// Storage indexes of the region of pixel (x, y).
std::vector<size_t> collectRegion(const PixelGrid& grid, int32_t x, int32_t y) {
  // The region vector doubles as the breadth-first queue, and seen marks a pixel when it is
  // queued, so no index is appended twice.
  std::vector<uint8_t> seen(grid.pixelCount(), 0);
  std::vector<size_t> region{grid.index(x, y)};
  seen[region.front()] = 1;
  const uint32_t colour = grid.colours[region.front()];
  // Indexed rather than iterated, because push_back below grows the vector during the walk and may
  // reallocate it.
  for (size_t next = 0; next < region.size(); ++next) {
    const int32_t px = static_cast<int32_t>(region[next] % static_cast<size_t>(grid.width));
    const int32_t py = static_cast<int32_t>(region[next] / static_cast<size_t>(grid.width));
    for (int32_t dy = -1; dy <= 1; ++dy) {
      for (int32_t dx = -1; dx <= 1; ++dx) {
        const int32_t nx = px + dx, ny = py + dy;
        if (!grid.inside(nx, ny) || seen[grid.index(nx, ny)]) continue;
        // Orthogonal neighbours join on equal colour; diagonal ones only when diagonalLinked
        // allows the crossing.
        const bool linked = dx != 0 && dy != 0 ? diagonalLinked(grid, px, py, dx, dy)
                                               : grid.colours[grid.index(nx, ny)] == colour;
        if (!linked) continue;
        seen[grid.index(nx, ny)] = 1;
        region.push_back(grid.index(nx, ny));
      }
    }
  }
  return region;
}

}  // namespace

void fillRegion(WorkingPixels& pixels, int32_t pixelIndex, uint32_t colour, SkarnRect& changed) {
  // Storage index to column and storage row; with width 5, index 12 gives x 2, y 2.
  const int32_t x = pixelIndex % pixels.width, y = pixelIndex / pixels.width;
  changed = SkarnRect{x, y, x, y};
  if ((pixels.data[pixelIndex] & PixelGrid::ColourMask) == colour) return;
  // All collecting happens before the first write, so a std::bad_alloc here leaves every pixel
  // unchanged.
  const PixelGrid grid = readPixels(pixels);
  for (size_t i : collectRegion(grid, x, y)) {
    pixels.data[i] = (pixels.data[i] & ~PixelGrid::ColourMask) | colour;
    const int32_t px = static_cast<int32_t>(i % static_cast<size_t>(pixels.width));
    const int32_t py = static_cast<int32_t>(i / static_cast<size_t>(pixels.width));
    changed.left = std::min(changed.left, px);
    changed.right = std::max(changed.right, px);
    // Rows are stored bottom-up, so bottom takes the smallest row and top the largest.
    changed.bottom = std::min(changed.bottom, py);
    changed.top = std::max(changed.top, py);
  }
}
