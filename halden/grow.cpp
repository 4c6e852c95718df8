// Growing of the stable areas: a transition pixel that matches all three other pixels of one of
// its 2 x 2 blocks becomes stable (the test reads colours only, so the visiting order is free).
#include "halden/parallel.h"
#include "halden/shaping_stages.h"

namespace halden {
namespace {

// The four 2 x 2 blocks a pixel belongs to, as the column and row step to the other pixels.
constexpr int32_t BlockSteps[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

bool matchesABlock(std::span<const uint32_t> working, Grid grid, int64_t x, int64_t y) {
  const uint32_t centre = working[grid.index(x, y)];
  const auto near = [&](int64_t nx, int64_t ny) {
    return squaredDistance(centre, working[grid.index(nx, ny)]) < NearDistanceSquared;
  };
  for (const auto& step : BlockSteps) {
    const int64_t nx = x + step[0], ny = y + step[1];
    if (nx < 0 || nx >= grid.width || ny < 0 || ny >= grid.height) continue;
    if (near(nx, y) && near(nx, ny) && near(x, ny)) return true;
  }
  return false;
}

}  // namespace

void growStableAreas(std::span<const uint32_t> working, Grid grid, std::span<uint8_t> stable,
                     int workers) {
  runBands(0, grid.height, workers, [&](int64_t from, int64_t to) {
    for (int64_t y = from; y < to; ++y) {
      for (int64_t x = 0; x < grid.width; ++x) {
        const int64_t i = grid.index(x, y);
        if (!stable[i] && matchesABlock(working, grid, x, y)) stable[i] = 1;
      }
    }
  });
}

}  // namespace halden
