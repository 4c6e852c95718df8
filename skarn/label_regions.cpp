// Run-based labelling with a union-find over runs. Each run is joined to the runs of the row
// below that it touches: those of its colour that share a side with it, and the two at its ends
// that the connectivity rule links diagonally (inside a run a diagonal neighbour of its colour
// is always also the side neighbour of another pixel of the run). Sets are then numbered in
// order of their first run.
#include "skarn/label_regions.h"

#include <algorithm>
#include <bit>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "skarn/connectivity.h"

namespace {

// Union-find over run indexes; a set's root is always its smallest index, the run holding the
// set's first pixel in storage order.
class RunSets {
 public:
  explicit RunSets(std::vector<int32_t>& parent) : parent_(parent) {}
  int32_t find(int32_t run) {
    while (parent_[run] != run) {
      parent_[run] = parent_[parent_[run]];
      run = parent_[run];
    }
    return run;
  }
  void join(int32_t a, int32_t b) {
    a = find(a);
    b = find(b);
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<int32_t>& parent_;
};

// First column at or after x whose pixel is not `colour`, or the width; four pixels at a time
// where SSE2 is available (every x86-64 processor has it).
int32_t runEnd(const uint32_t* row, int32_t x, int32_t width, uint32_t colour) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi32(static_cast<int>(colour));
  for (; x + 4 <= width; x += 4) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    const auto same = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(pixels, wanted))));
    if (same != 0xFu) return x + std::countr_one(same);
  }
#endif
  while (x < width && row[x] == colour) ++x;
  return x;
}

// Splits row y into runs appended to `runs`.
void splitRow(const PixelGrid& grid, int32_t y, std::vector<Run>& runs) {
  const uint32_t* row = &grid.colours[grid.index(0, y)];
  for (int32_t x = 0; x < grid.width;) {
    const int32_t end = runEnd(row, x + 1, grid.width, row[x]);
    runs.push_back({x, end, -1});
    x = end;
  }
}

// Joins every run of row y to the runs of row y - 1 it connects with.
void joinWithRowBelow(const PixelGrid& grid, const Regions& regions, int32_t y, RunSets& sets) {
  const size_t belowEnd = regions.rowStart[y];
  size_t below = regions.rowStart[y - 1];
  for (size_t r = regions.rowStart[y]; r < regions.runs.size(); ++r) {
    const Run& run = regions.runs[r];
    const uint32_t colour = grid.colours[grid.index(run.x, y)];
    // First run below that reaches column x - 1 (the lower-left diagonal neighbour).
    while (regions.runs[below].end <= run.x - 1) ++below;
    for (size_t b = below; b < belowEnd && regions.runs[b].x <= run.end; ++b) {
      const Run& other = regions.runs[b];
      const bool touchesSide = other.end > run.x && other.x < run.end;
      bool linked = false;
      if (touchesSide)
        linked = grid.colours[grid.index(other.x, y - 1)] == colour;
      else if (other.end == run.x)
        linked = diagonalLinked(grid, run.x, y, -1, -1);
      else
        linked = diagonalLinked(grid, run.end - 1, y, 1, -1);
      if (linked) sets.join(static_cast<int32_t>(r), static_cast<int32_t>(b));
    }
  }
}

}  // namespace

void labelRegions(const PixelGrid& grid, Regions& regions) {
  regions.runs.clear();
  regions.rowStart.clear();
  regions.area.clear();
  regions.colour.clear();
  // A first guess at the number of runs; later rounds reuse what the first one needed.
  regions.runs.reserve(std::max(regions.runs.capacity(), grid.pixelCount() / 8));
  std::vector<int32_t> parent;
  parent.reserve(regions.runs.capacity());
  RunSets sets(parent);
  for (int32_t y = 0; y < grid.height; ++y) {
    regions.rowStart.push_back(regions.runs.size());
    splitRow(grid, y, regions.runs);
    const size_t first = parent.size();
    parent.resize(regions.runs.size());
    std::iota(parent.begin() + static_cast<std::ptrdiff_t>(first), parent.end(), static_cast<int32_t>(first));
    if (y > 0) joinWithRowBelow(grid, regions, y, sets);
  }
  regions.rowStart.push_back(regions.runs.size());

  for (int32_t y = 0; y < grid.height; ++y) {
    for (size_t r = regions.rowStart[y]; r < regions.rowStart[y + 1]; ++r) {
      Run& run = regions.runs[r];
      const int32_t root = sets.find(static_cast<int32_t>(r));
      if (root == static_cast<int32_t>(r)) {
        run.region = regions.count();
        regions.area.push_back(0);
        regions.colour.push_back(grid.colours[grid.index(run.x, y)]);
      } else {
        run.region = regions.runs[root].region;
      }
      regions.area[run.region] += run.end - run.x;
    }
  }
}
