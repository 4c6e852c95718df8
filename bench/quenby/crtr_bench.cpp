// Trace builder throughput: a square image tiled with 8 x 8 pixel cells, each an outer region
// with a hole that holds either a region with a filled hole of its own or two touching
// regions. Doubling the side gives four times the chain length; the time should follow.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "outline/pwctree.h"
#include "quenby/quenby.h"
#include "tests/quenby/outline_fixtures.h"

namespace {

constexpr int32_t Tile = 8;

struct Builder {
  int32_t side;
  PwCtree* root = newRecord();
  int64_t steps = 0;

  // Appends a record bounded by the pixel rectangle [x0, x1) x [y0, y1) under `parent`.
  PwCtree* add(PwCtree* parent, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const std::vector<uint8_t> chain = RectChain({x0, y0, x1, y1});
    PwCtree* record = appendChild(parent)->record;
    initRecord(record, chain.data(), int32_t(chain.size()), y0 * (side + 1) + x0, 0);
    steps += int64_t(chain.size());
    return record;
  }
};

PwCtree* TiledTree(int32_t side, int64_t& steps) {
  Builder b{side};
  for (int32_t ty = 0; ty < side / Tile; ++ty) {
    for (int32_t tx = 0; tx < side / Tile; ++tx) {
      const int32_t x = tx * Tile, y = ty * Tile;
      b.add(b.add(b.root, x, y, x + 8, y + 8), x + 2, y + 2, x + 6, y + 6);
      if ((tx + ty) % 2 == 0) {
        b.add(b.add(b.root, x + 2, y + 2, x + 6, y + 6), x + 3, y + 3, x + 5, y + 5);
        b.add(b.root, x + 3, y + 3, x + 5, y + 5);
      } else {
        b.add(b.root, x + 2, y + 2, x + 4, y + 6);
        b.add(b.root, x + 4, y + 2, x + 6, y + 6);
      }
    }
  }
  steps = b.steps;
  return b.root;
}

void BM_Crtr(benchmark::State& state) {
  const auto side = static_cast<int32_t>(state.range(0));
  int64_t steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PwCtree* root = TiledTree(side, steps);
    state.ResumeTiming();
    if (!crtr(root, side, side)) state.SkipWithError("crtr failed");
    state.PauseTiming();
    freeTree(root);
    state.ResumeTiming();
  }
  state.SetComplexityN(steps);
  state.counters["chain_steps"] = double(steps);
  state.counters["steps_per_s"] =
      benchmark::Counter(double(steps), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_Crtr)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
