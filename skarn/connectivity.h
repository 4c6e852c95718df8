// The one connectivity rule shared by region labelling, boundary tracing and the region fill.
//
// Pixels of the same colour connect across a shared side, and across a shared corner as well,
// with one exception: where two colours cross in a 2 x 2 block (a b / b a) only one of them may
// connect through that corner, or the two regions would cut through each other's outlines.
// The corner goes to the colour that is rarer in the 4 x 4 pixels around it, so that a thin
// line keeps running through a background; on a tie the smaller packed colour value wins.
// The decision depends only on the corner and the pixels around it, so every region, hole and
// boundary of the picture sees the same answer.
#pragma once

#include <cstdint>

#include "skarn/pixel_grid.h"

// True when `colour` wins the crossing at lattice corner (cornerX, cornerY) against `other`.
bool winsCrossing(const PixelGrid& grid, int32_t cornerX, int32_t cornerY, uint32_t colour,
                  uint32_t other);

// True when pixel (x, y) and its diagonal neighbour (x + dx, y + dy), dx and dy each +1 or -1,
// belong together: both inside, the same colour, and connected through their shared corner
// (directly, or through one of the two other pixels of the block that has their colour too).
inline bool diagonalLinked(const PixelGrid& grid, int32_t x, int32_t y, int32_t dx, int32_t dy) {
  const uint32_t colour = grid.at(x, y);
  if (colour == PixelGrid::Outside || grid.at(x + dx, y + dy) != colour) return false;
  const uint32_t acrossX = grid.at(x + dx, y);
  const uint32_t acrossY = grid.at(x, y + dy);
  if (acrossX == colour || acrossY == colour) return true;
  if (acrossX != acrossY) return true;
  return winsCrossing(grid, x + (dx > 0 ? 1 : 0), y + (dy > 0 ? 1 : 0), colour, acrossX);
}
