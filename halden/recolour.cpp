// Recolouring of the transition pixels: within the 7 x 7 window around a pixel P, flood from P
// over the pixels whose edge strength is at most P's threshold and give P the mean input colour
// of what the flood visits. The window is a 64-bit mask, 8 bits per row (the eighth always
// clear, so shifts never wrap into the next row), and the flood is repeated dilation.
#include <algorithm>
#include <bit>

#include "halden/parallel.h"
#include "halden/shaping_stages.h"

namespace halden {
namespace {

constexpr int32_t Radius = 3;
constexpr int32_t RowBits = 8;
constexpr int32_t CentreBit = Radius * RowBits + Radius;
constexpr uint64_t Centre = uint64_t{1} << CentreBit;
constexpr uint64_t CentreNeighbours =
    (Centre << 1) | (Centre >> 1) | (Centre << RowBits) | (Centre >> RowBits);

// The smallest edge strength of P and its 4 neighbours (outside ones count as P), raised to
// the sensitivity.
int32_t floodThreshold(std::span<const int32_t> edges, Grid grid, int64_t x, int64_t y,
                       int32_t sensitivity) {
  const int64_t i = grid.index(x, y);
  int32_t lowest = edges[i];
  if (x > 0) lowest = std::min(lowest, edges[i - 1]);
  if (x + 1 < grid.width) lowest = std::min(lowest, edges[i + 1]);
  if (y > 0) lowest = std::min(lowest, edges[i - grid.width]);
  if (y + 1 < grid.height) lowest = std::min(lowest, edges[i + grid.width]);
  return std::max(lowest, sensitivity);
}

// Window pixels inside the image whose edge strength is at most `threshold`.
uint64_t candidateMask(std::span<const int32_t> edges, Grid grid, int64_t x, int64_t y,
                       int32_t threshold) {
  const int64_t dx0 = std::max<int64_t>(-Radius, -x);
  const int64_t dx1 = std::min<int64_t>(Radius, grid.width - 1 - x);
  const int64_t dy0 = std::max<int64_t>(-Radius, -y);
  const int64_t dy1 = std::min<int64_t>(Radius, grid.height - 1 - y);
  uint64_t mask = 0;
  for (int64_t dy = dy0; dy <= dy1; ++dy) {
    const int32_t* row = edges.data() + grid.index(x, y + dy);
    const int64_t rowShift = (dy + Radius) * RowBits + Radius;
    for (int64_t dx = dx0; dx <= dx1; ++dx) {
      mask |= uint64_t{row[dx] <= threshold} << (rowShift + dx);
    }
  }
  return mask;
}

// Everything 4-connected to P through `candidates` (P itself always belongs).
uint64_t flood(uint64_t candidates) {
  candidates |= Centre;
  uint64_t reached = Centre;
  for (;;) {
    const uint64_t grown =
        (reached | (reached << 1) | (reached >> 1) | (reached << RowBits) | (reached >> RowBits)) &
        candidates;
    if (grown == reached) return reached;
    reached = grown;
  }
}

// Mean input colour of the visited pixels; P is counted twice when it is itself a candidate
// and the flood came back to it through a neighbour.
uint32_t floodMean(std::span<const uint32_t> input, Grid grid, int64_t x, int64_t y,
                   uint64_t candidates) {
  const uint64_t visited = flood(candidates);
  int64_t blue = 0, green = 0, red = 0;
  for (uint64_t rest = visited; rest != 0; rest &= rest - 1) {
    const int32_t bit = std::countr_zero(rest);
    const uint32_t pixel =
        input[grid.index(x + bit % RowBits - Radius, y + bit / RowBits - Radius)];
    blue += blueOf(pixel);
    green += greenOf(pixel);
    red += redOf(pixel);
  }
  int64_t count = std::popcount(visited);
  if ((candidates & Centre) && (visited & CentreNeighbours)) {
    const uint32_t pixel = input[grid.index(x, y)];
    blue += blueOf(pixel);
    green += greenOf(pixel);
    red += redOf(pixel);
    ++count;
  }
  return makeColour(blue / count, green / count, red / count);
}

}  // namespace

bool recolourTransitions(std::span<const uint32_t> input, std::span<const int32_t> edges,
                         std::span<const uint8_t> stable, Grid grid, int32_t sensitivity,
                         std::span<uint32_t> working, ProgressReport& progress, int workers) {
  return runPhase(progress, grid.height, workers, [&](int64_t from, int64_t to) {
    for (int64_t y = from; y < to; ++y) {
      for (int64_t x = 0; x < grid.width; ++x) {
        const int64_t i = grid.index(x, y);
        if (stable[i]) continue;
        const int32_t threshold = floodThreshold(edges, grid, x, y, sensitivity);
        working[i] = floodMean(input, grid, x, y, candidateMask(edges, grid, x, y, threshold));
      }
    }
  });
}

}  // namespace halden
