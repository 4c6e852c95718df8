// The crossing rule: which of two crossing colours connects through a lattice corner.
#include "skarn/connectivity.h"

#include <algorithm>

bool winsCrossing(const PixelGrid& grid, int32_t cornerX, int32_t cornerY, uint32_t colour,
                  uint32_t other) {
  // The 4 x 4 pixels centred on the corner, clipped to the image.
  const int32_t x0 = std::max(cornerX - 2, 0), x1 = std::min(cornerX + 2, grid.width);
  const int32_t y0 = std::max(cornerY - 2, 0), y1 = std::min(cornerY + 2, grid.height);
  int count = 0;  // pixels of `colour` minus pixels of `other`
  for (int32_t y = y0; y < y1; ++y) {
    for (int32_t x = x0; x < x1; ++x) {
      const uint32_t c = grid.colours[grid.index(x, y)];
      count += (c == colour) - (c == other);
    }
  }
  if (count != 0) return count < 0;
  return colour < other;
}
