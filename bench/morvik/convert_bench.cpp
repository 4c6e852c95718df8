// Cost of curve conversion per chain step on large trees: a lattice cut into jittered cells
// (about 50 000 regions on 4000 x 3000) with rings and blobs on top, at three sizes of the same
// density. The cost per step should stay flat as the total chain length grows, and the junction
// analysis should be a small share of it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>

#include "morvik/junctions.h"
#include "morvik/morvik.h"
#include "morvik/work_tree.h"
#include "tests/morvik/curve_checks.h"

namespace {

using morvik_test::LabelImage;
using morvik_test::LabelTree;

constexpr int kCell = 19;  // pixels per cell side: 4000 x 3000 gives about 33 000 cells

// Paints label onto the pixels within the given distances of (cx, cy): a disc when inner is 0,
// otherwise the ring between inner and outer.
void paintDisc(LabelImage& image, double cx, double cy, double inner, double outer, int32_t label) {
  const auto x0 = std::max(0, static_cast<int32_t>(cx - outer));
  const auto x1 = std::min(image.width, static_cast<int32_t>(cx + outer) + 1);
  const auto y0 = std::max(0, static_cast<int32_t>(cy - outer));
  const auto y1 = std::min(image.height, static_cast<int32_t>(cy + outer) + 1);
  for (int32_t y = y0; y < y1; ++y) {
    for (int32_t x = x0; x < x1; ++x) {
      const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (r >= inner && r < outer) image.labels[static_cast<size_t>(y) * image.width + x] = label;
    }
  }
}

// Cells of a jittered grid (each pixel takes the nearest seed), every seventh cell holding a
// ring around a core and every fifth a small blob.
LabelImage mixedRegions(int32_t width, int32_t height) {
  std::mt19937 random(42);
  std::uniform_real_distribution<double> jitter(0.1, 0.9);
  const int columns = width / kCell + 1, rows = height / kCell + 1;
  std::vector<std::pair<double, double>> seeds;
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i)
      seeds.push_back({(i + jitter(random)) * kCell, (j + jitter(random)) * kCell});
  }
  LabelImage image = morvik_test::blankImage(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const int ci = x / kCell, cj = y / kCell;
      double best = 1e30;
      int32_t label = 0;
      for (int j = std::max(cj - 1, 0); j <= std::min(cj + 1, rows - 1); ++j) {
        for (int i = std::max(ci - 1, 0); i <= std::min(ci + 1, columns - 1); ++i) {
          const auto& s = seeds[static_cast<size_t>(j * columns + i)];
          const double d = (x + 0.5 - s.first) * (x + 0.5 - s.first) +
                           (y + 0.5 - s.second) * (y + 0.5 - s.second);
          if (d < best) {
            best = d;
            label = j * columns + i;
          }
        }
      }
      image.labels[static_cast<size_t>(y) * width + x] = label;
    }
  }
  const int32_t extra = columns * rows;
  for (size_t k = 0; k < seeds.size(); ++k) {
    const auto [sx, sy] = seeds[k];
    const auto id = static_cast<int32_t>(k);
    if (k % 7 == 0) {
      paintDisc(image, sx, sy, 0.0, 2.5, extra + 2 * id);
      paintDisc(image, sx, sy, 2.5, 4.8, extra + 2 * id + 1);
    } else if (k % 5 == 0) {
      paintDisc(image, sx + 3, sy - 2, 0.0, 3.1, extra + 2 * id);
    }
  }
  return image;
}

struct Workload {
  explicit Workload(LabelImage labels)
      : image(std::move(labels)), tree(morvik_test::buildLabelTree(image)) {
    walkTree(tree.root, [this](PwCtree* r, int) { steps += r->chainLength; });
  }
  LabelImage image;
  LabelTree tree;
  int64_t steps = 0;
};

Workload& workload(int32_t width, int32_t height) {
  static std::map<std::pair<int32_t, int32_t>, std::unique_ptr<Workload>> cache;
  auto& slot = cache[{width, height}];
  if (!slot) slot = std::make_unique<Workload>(mixedRegions(width, height));
  return *slot;
}

void reportPerStep(benchmark::State& state, const Workload& work) {
  state.counters["regions"] = static_cast<double>(work.tree.regions.size());
  state.counters["steps"] = static_cast<double>(work.steps);
  state.counters["ns_per_step"] = benchmark::Counter(
      static_cast<double>(work.steps) * 1e-9,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ConvertTree(benchmark::State& state) {
  Workload& work = workload(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
  for (auto _ : state) {
    const bool ok = bmbEx(work.tree.root, 0.5, work.image.width, work.image.height, 1);
    benchmark::DoNotOptimize(ok);
  }
  reportPerStep(state, work);
}
BENCHMARK(BM_ConvertTree)
    ->Args({1000, 750})->Args({2000, 1500})->Args({4000, 3000})
    ->Unit(benchmark::kMillisecond)->Iterations(3);

// The working tree, chain copies and junction marks alone.
void BM_JunctionAnalysis(benchmark::State& state) {
  Workload& work = workload(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
  morvik::Lattice lattice;
  morvik::makeLattice(work.image.width, work.image.height, lattice);
  for (auto _ : state) {
    std::vector<uint8_t> passes(static_cast<size_t>(lattice.corners()), 0);
    morvik::WorkTree tree;
    morvik::collectNodes(work.tree.root, tree);
    morvik::copyChains(lattice, tree);
    morvik::markJunctions(lattice, tree, passes);
    benchmark::DoNotOptimize(tree.chains.data());
  }
  reportPerStep(state, work);
}
BENCHMARK(BM_JunctionAnalysis)
    ->Args({1000, 750})->Args({4000, 3000})
    ->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
