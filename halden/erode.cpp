// Erosion of the stable areas: every interior transition pixel makes its 8 neighbours
// transition pixels, judged on the flags as they were before the pass.
#include <algorithm>
#include <vector>

#include "halden/parallel.h"
#include "halden/shaping_stages.h"

namespace halden {
namespace {

// True when an interior neighbour of (x, y) (not the pixel itself) was unstable.
bool nextToInteriorTransition(const std::vector<uint8_t>& before, Grid grid, int64_t x, int64_t y) {
  const int64_t x0 = std::max<int64_t>(x - 1, 1), x1 = std::min<int64_t>(x + 1, grid.width - 2);
  const int64_t y0 = std::max<int64_t>(y - 1, 1), y1 = std::min<int64_t>(y + 1, grid.height - 2);
  for (int64_t ny = y0; ny <= y1; ++ny) {
    for (int64_t nx = x0; nx <= x1; ++nx) {
      if ((nx != x || ny != y) && before[grid.index(nx, ny)] == 0) return true;
    }
  }
  return false;
}

}  // namespace

void erodeStableAreas(Grid grid, std::span<uint8_t> stable, int workers) {
  const std::vector<uint8_t> before(stable.begin(), stable.end());
  runBands(0, grid.height, workers, [&](int64_t from, int64_t to) {
    for (int64_t y = from; y < to; ++y) {
      for (int64_t x = 0; x < grid.width; ++x) {
        const int64_t i = grid.index(x, y);
        if (before[i] && nextToInteriorTransition(before, grid, x, y)) stable[i] = 0;
      }
    }
  });
}

}  // namespace halden
