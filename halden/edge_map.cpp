// Edge strength of the transition pixels: per colour byte a 5 x 5 horizontal and vertical
// gradient, their magnitude, then the magnitude over the three bytes (all truncated).
#include <algorithm>
#include <array>
#include <cmath>

#include "halden/parallel.h"
#include "halden/shaping_stages.h"

namespace halden {
namespace {

constexpr int32_t Reach = 2;
// Horizontal gradient kernel, rows dy = -2 .. 2, columns dx = -2 .. 2; the vertical kernel is
// its transpose.
constexpr int32_t Kernel[5][5] = {{2, 1, 0, -1, -2},
                                  {3, 2, 0, -2, -3},
                                  {4, 3, 0, -3, -4},
                                  {3, 2, 0, -2, -3},
                                  {2, 1, 0, -1, -2}};

int32_t truncatedRoot(int64_t value) {
  return static_cast<int32_t>(std::sqrt(static_cast<double>(value)));
}

int32_t edgeStrength(std::span<const uint32_t> working, Grid grid, int64_t x, int64_t y) {
  std::array<int64_t, 5> rows{}, columns{};
  for (int32_t d = -Reach; d <= Reach; ++d) {
    rows[d + Reach] = std::clamp<int64_t>(y + d, 0, grid.height - 1) * grid.width;
    columns[d + Reach] = std::clamp<int64_t>(x + d, 0, grid.width - 1);
  }
  int32_t gx[3] = {0, 0, 0}, gy[3] = {0, 0, 0};
  for (int32_t r = 0; r < 5; ++r) {
    for (int32_t c = 0; c < 5; ++c) {
      const uint32_t pixel = working[rows[r] + columns[c]];
      const int32_t channel[3] = {blueOf(pixel), greenOf(pixel), redOf(pixel)};
      for (int32_t k = 0; k < 3; ++k) {
        gx[k] += Kernel[r][c] * channel[k];
        gy[k] += Kernel[c][r] * channel[k];
      }
    }
  }
  int64_t sum = 0;
  for (int32_t k = 0; k < 3; ++k) {
    const int64_t magnitude = truncatedRoot(int64_t{gx[k]} * gx[k] + int64_t{gy[k]} * gy[k]);
    sum += magnitude * magnitude;
  }
  return truncatedRoot(sum);
}

}  // namespace

void computeEdgeMap(std::span<const uint32_t> working, std::span<const uint8_t> stable,
                    Grid grid, std::span<int32_t> edges, int workers) {
  runBands(0, grid.height, workers, [&](int64_t from, int64_t to) {
    for (int64_t y = from; y < to; ++y) {
      for (int64_t x = 0; x < grid.width; ++x) {
        const int64_t i = grid.index(x, y);
        edges[i] = stable[i] ? 0 : edgeStrength(working, grid, x, y);
      }
    }
  });
}

}  // namespace halden
