// Speed of the three exports on a 4000 x 3000 photo-like image, reported in nanoseconds per
// pixel: ns_per_pixel of wall time (targets on an otherwise idle 2-core machine: fxrt 150,
// pk 40, cr 5) and cpu_ns_per_pixel, the processor time of all threads together, which does
// not depend on what else the machine is doing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <vector>

#include "halden/halden.h"
#include "tests/halden/images.h"

namespace {

constexpr int32_t Width = 4000;
constexpr int32_t Height = 3000;
constexpr double Pixels = double{Width} * Height;

const halden_test::Image& photo() {
  static const halden_test::Image image = halden_test::photoLike(Width, Height, 2024);
  return image;
}

const std::vector<uint32_t>& shapedPhoto() {
  static const std::vector<uint32_t> pixels = [] {
    std::vector<uint32_t> out = photo().pixels;
    fxrt(out.data(), Width, Height, 0, 600, 0);
    return out;
  }();
  return pixels;
}

double processSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Times `call` on a fresh copy of `input` in each iteration; the copy is not timed.
template <typename Call>
void timePerPixel(benchmark::State& state, const std::vector<uint32_t>& input, Call call) {
  std::vector<uint32_t> pixels;
  double seconds = 0, cpuSeconds = 0;
  for (auto _ : state) {
    pixels = input;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = processSeconds();
    call(pixels.data());
    cpuSeconds += processSeconds() - cpuStart;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    seconds += elapsed.count();
  }
  const double pixelsDone = Pixels * static_cast<double>(state.iterations());
  state.counters["ns_per_pixel"] = seconds * 1e9 / pixelsDone;
  state.counters["cpu_ns_per_pixel"] = cpuSeconds * 1e9 / pixelsDone;
}

void shaping(benchmark::State& state) {
  timePerPixel(state, photo().pixels, [](uint32_t* pixels) {
    benchmark::DoNotOptimize(fxrt(pixels, Width, Height, 0, 600, 0));
  });
}

void paletteBuilding(benchmark::State& state) {
  timePerPixel(state, shapedPhoto(), [](uint32_t* pixels) {
    uint32_t palette[256];
    benchmark::DoNotOptimize(pk(palette, 40, pixels, Width, Height, 0));
  });
}

void colourMapping(benchmark::State& state) {
  uint32_t palette[256] = {};
  const int32_t count = pk(palette, 40, shapedPhoto().data(), Width, Height, 0);
  state.counters["colours"] = count;
  timePerPixel(state, shapedPhoto(), [&](uint32_t* pixels) {
    benchmark::DoNotOptimize(cr(pixels, Width * Height, palette, count));
  });
}

BENCHMARK(shaping)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(paletteBuilding)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(colourMapping)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
