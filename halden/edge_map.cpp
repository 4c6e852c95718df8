// Edge strength of the transition pixels: per colour byte a 5 x 5 horizontal and vertical
// gradient, their magnitude, then the magnitude over the three bytes (all truncated).
// The kernels are applied row by row on planar copies of the five rows around the output row,
// border pixels repeated outwards, so the inner loops are plain array arithmetic.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "halden/parallel.h"
#include "halden/shaping_stages.h"

namespace halden {
namespace {

constexpr int32_t Reach = 2;
constexpr int32_t Taps = 2 * Reach + 1;
// The horizontal kernel has the rows (dy = -2 .. 2) outer[dy] x (1 0 0 0 -1) +
// inner[dy] x (0 1 0 -1 0):
//   2 1 0 -1 -2 / 3 2 0 -2 -3 / 4 3 0 -3 -4 / 3 2 0 -2 -3 / 2 1 0 -1 -2;
// the vertical kernel is its transpose.
constexpr std::array<int32_t, Taps> Outer = {2, 3, 4, 3, 2};
constexpr std::array<int32_t, Taps> Inner = {1, 2, 3, 2, 1};

int32_t truncatedRoot(int32_t value) {
  return static_cast<int32_t>(std::sqrt(static_cast<double>(value)));
}

// The five rows around one output row, one colour byte each, padded by Reach on both sides.
class RowWindow {
 public:
  explicit RowWindow(int32_t width) : width_(width) {
    for (auto& rows : planes_) {
      for (auto& row : rows) row.resize(static_cast<size_t>(width) + 2 * Reach);
    }
  }

  void load(std::span<const uint32_t> working, Grid grid, int64_t y) {
    for (int32_t tap = 0; tap < Taps; ++tap) {
      const int64_t source = std::clamp<int64_t>(y + tap - Reach, 0, grid.height - 1);
      const uint32_t* pixels = working.data() + source * grid.width;
      for (int32_t channel = 0; channel < 3; ++channel) {
        int32_t* row = planes_[channel][tap].data();
        const int32_t shift = 8 * channel;
        for (int32_t x = 0; x < width_; ++x) row[x + Reach] = (pixels[x] >> shift) & 0xFF;
        std::fill(row, row + Reach, row[Reach]);
        std::fill(row + Reach + width_, row + 2 * Reach + width_, row[Reach + width_ - 1]);
      }
    }
  }

  // Squared gradient magnitude of one colour byte along the output row.
  void squaredMagnitudes(int32_t channel, int32_t* out) const {
    const auto& rows = planes_[channel];
    for (int32_t x = 0; x < width_; ++x) {
      int32_t gx = 0, gy = 0;
      for (int32_t tap = 0; tap < Taps; ++tap) {
        const int32_t* row = rows[tap].data() + x;
        gx += Outer[tap] * (row[0] - row[4]) + Inner[tap] * (row[1] - row[3]);
        gy += Outer[tap] * (rows[0][x + tap] - rows[4][x + tap]) +
              Inner[tap] * (rows[1][x + tap] - rows[3][x + tap]);
      }
      out[x] = gx * gx + gy * gy;
    }
  }

 private:
  int32_t width_;
  std::array<std::array<std::vector<int32_t>, Taps>, 3> planes_;
};

void edgeRows(std::span<const uint32_t> working, std::span<const uint8_t> stable, Grid grid,
              int64_t from, int64_t to, std::span<int32_t> edges) {
  RowWindow window(grid.width);
  std::array<std::vector<int32_t>, 3> squared;
  for (auto& row : squared) row.resize(grid.width);
  for (int64_t y = from; y < to; ++y) {
    window.load(working, grid, y);
    for (int32_t channel = 0; channel < 3; ++channel) {
      window.squaredMagnitudes(channel, squared[channel].data());
    }
    const int64_t rowStart = y * grid.width;
    for (int32_t x = 0; x < grid.width; ++x) {
      int32_t sum = 0;
      for (const auto& channel : squared) {
        const int32_t magnitude = truncatedRoot(channel[x]);
        sum += magnitude * magnitude;
      }
      edges[rowStart + x] = stable[rowStart + x] ? 0 : truncatedRoot(sum);
    }
  }
}

}  // namespace

void computeEdgeMap(std::span<const uint32_t> working, std::span<const uint8_t> stable, Grid grid,
                    std::span<int32_t> edges, int workers) {
  runBands(0, grid.height, workers,
           [&](int64_t from, int64_t to) { edgeRows(working, stable, grid, from, to, edges); });
}

}  // namespace halden
