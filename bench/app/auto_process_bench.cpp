// The whole auto process (open, shape, reduce colours, cleanup, vectorise) on a 4000 x 3000
// photo-like image: milliseconds per step, nanoseconds per pixel end to end, peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "app/image_processor.h"
#include "tests/app/test_images.h"

namespace {

constexpr int32_t Width = 4000;
constexpr int32_t Height = 3000;

// The BMP is written once, on the first call, into the system temp folder, and both benchmark
// variants reuse it. Its writing happens before the timed loop, so it never counts towards a step.
const std::string& photoFile() {
  static const std::string path = [] {
    std::string p = (std::filesystem::temp_directory_path() / "dorn-bench-photo.bmp").string();
    writeBmp(p, photoLike(Width, Height));
    return p;
  }();
  return path;
}

// ru_maxrss is taken as kilobytes, so dividing by 1024 gives megabytes. It is the peak of the
// whole process so far, not of one run, so the second variant's figure can never be lower than the
// first's.
double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

void AutoProcess(benchmark::State& state, bool snapshots) {
  const std::string& path = photoFile();
  SilentUi ui;
  std::map<std::string, double> stepMs;
  double totalMs = 0;
  for (auto _ : state) {
    // A new engine in each iteration makes every run start from an unopened image with default
    // settings rather than stored ones.
    CImageProcessor engine(ui, EngineOptions{.writeSnapshots = snapshots,
                                             .useLastSettings = false});
    // Each step's wall time is added under its name and into totalMs across all iterations. A
    // failed step marks the benchmark as errored, but the remaining steps of that iteration still
    // run.
    auto step = [&](const char* name, const std::function<bool()>& run) {
      const auto start = std::chrono::steady_clock::now();
      const bool ok = run();
      const std::chrono::duration<double, std::milli> took =
          std::chrono::steady_clock::now() - start;
      stepMs[name] += took.count();
      totalMs += took.count();
      if (!ok) state.SkipWithError(name);
    };
    step("open", [&] { return engine.OpenImageFile(path); });
    step("shape", [&] { return engine.Shape(); });
    step("reduce", [&] { return engine.ReduceColours(); });
    step("cleanup", [&] { return engine.Cleanup(); });
    // Success here is judged by whether an outline tree exists after BuildCurves, not by anything
    // BuildCurves itself returns.
    step("vectorise", [&] {
      engine.BuildCurves();
      return engine.outlineTree() != nullptr;
    });
  }
  // Sums are divided by the iteration count. For example, a total of 6000 ms per run gives 6000 *
  // 1e6 / 12 000 000 = 500 ns per pixel.
  const double runs = static_cast<double>(state.iterations());
  for (const auto& [name, ms] : stepMs) state.counters[name + "_ms"] = ms / runs;
  state.counters["ns_per_pixel"] = totalMs / runs * 1e6 / (double(Width) * Height);
  state.counters["peak_MB"] = peakMegabytes();
}

BENCHMARK_CAPTURE(AutoProcess, without_snapshots, false)
    ->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(AutoProcess, with_snapshots, true)
    ->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
