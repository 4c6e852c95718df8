// 7 x 7 box smoothing with running sums: a horizontal pass over every row, a vertical pass over
// the horizontal means, then the 3-pixel borders copied from the nearest computed pixel.
#include <algorithm>
#include <vector>

#include "halden/parallel.h"
#include "halden/shaping_stages.h"

namespace halden {
namespace {

constexpr int32_t Radius = 3;
constexpr int32_t Window = 2 * Radius + 1;

// Horizontal moving means of row y for columns Radius .. width - 1 - Radius.
void horizontalMeans(const uint32_t* row, int32_t width, uint32_t* out) {
  int32_t blue = 0, green = 0, red = 0;
  for (int32_t x = 0; x < Window; ++x) {
    blue += blueOf(row[x]);
    green += greenOf(row[x]);
    red += redOf(row[x]);
  }
  for (int32_t x = Radius;; ++x) {
    out[x] = makeColour(blue / Window, green / Window, red / Window);
    if (x + Radius + 1 >= width) break;
    const uint32_t entering = row[x + Radius + 1];
    const uint32_t leaving = row[x - Radius];
    blue += blueOf(entering) - blueOf(leaving);
    green += greenOf(entering) - greenOf(leaving);
    red += redOf(entering) - redOf(leaving);
  }
}

// Column running sums of the horizontal means over the window of one output row.
struct ColumnSums {
  std::vector<int32_t> blue, green, red;

  explicit ColumnSums(int32_t width) : blue(width), green(width), red(width) {}

  void add(const uint32_t* row, int32_t from, int32_t to, int32_t sign) {
    for (int32_t x = from; x < to; ++x) {
      blue[x] += sign * blueOf(row[x]);
      green[x] += sign * greenOf(row[x]);
      red[x] += sign * redOf(row[x]);
    }
  }
};

// Vertical means for output rows [firstRow, endRow) (all within the computed rows), each row's
// outer 3 columns copying its first and last computed column.
void verticalMeans(const uint32_t* means, Grid grid, int64_t firstRow, int64_t endRow,
                   uint32_t* out) {
  const int32_t width = grid.width;
  const int32_t from = Radius;
  const int32_t to = width - Radius;
  ColumnSums sums(width);
  for (int64_t y = firstRow - Radius; y <= firstRow + Radius; ++y) {
    sums.add(means + y * width, from, to, 1);
  }
  for (int64_t y = firstRow; y < endRow; ++y) {
    uint32_t* row = out + y * width;
    for (int32_t x = from; x < to; ++x) {
      row[x] = makeColour(sums.blue[x] / Window, sums.green[x] / Window, sums.red[x] / Window);
    }
    std::fill(row, row + from, row[from]);
    std::fill(row + to, row + width, row[to - 1]);
    if (y + 1 < endRow) {
      sums.add(means + (y + Radius + 1) * width, from, to, 1);
      sums.add(means + (y - Radius) * width, from, to, -1);
    }
  }
}

}  // namespace

bool smoothImage(std::span<const uint32_t> input, Grid grid, std::span<uint32_t> smoothed,
                 ProgressReport& progress, int workers) {
  const int32_t width = grid.width;
  std::vector<uint32_t> means(static_cast<size_t>(grid.count()));
  const bool finished = runPhase(progress, grid.height, workers, [&](int64_t from, int64_t to) {
    for (int64_t y = from; y < to; ++y) {
      horizontalMeans(input.data() + y * width, width, means.data() + y * width);
    }
  });
  if (!finished) return false;

  const int64_t lastComputed = grid.height - 1 - Radius;
  runBands(Radius, lastComputed + 1, workers, [&](int64_t from, int64_t to) {
    verticalMeans(means.data(), grid, from, to, smoothed.data());
  });
  const auto rowOf = [&](int64_t y) { return smoothed.begin() + y * width; };
  for (int64_t y = 0; y < Radius; ++y) {
    std::copy(rowOf(Radius), rowOf(Radius + 1), rowOf(y));
    std::copy(rowOf(lastComputed), rowOf(lastComputed + 1), rowOf(grid.height - 1 - y));
  }
  return true;
}

}  // namespace halden
