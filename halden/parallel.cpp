// Band splitting over std::thread and the ten-step phase runner.
#include "halden/parallel.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace halden {
namespace {

// One band's work with any exception kept for the calling thread to rethrow after the join.
struct Band {
  int64_t from = 0;
  int64_t to = 0;
  std::exception_ptr error;

  void run(const BandWork& work) {
    try {
      work(from, to);
    } catch (...) {
      error = std::current_exception();
    }
  }
};

}  // namespace

int defaultWorkers(int64_t pixels) {
  constexpr int64_t SmallImage = 256 * 256;
  if (pixels < SmallImage) return 1;
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores, 1u, 4u));
}

void runBands(int64_t begin, int64_t end, int workers, const BandWork& work) {
  const int64_t units = end - begin;
  if (units <= 0) return;
  const int64_t count = std::clamp<int64_t>(workers, 1, units);
  std::vector<Band> bands(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    bands[i].from = begin + units * i / count;
    bands[i].to = begin + units * (i + 1) / count;
  }
  std::vector<std::thread> threads;
  std::vector<Band*> leftOver;
  threads.reserve(bands.size());
  leftOver.reserve(bands.size());
  leftOver.push_back(&bands[0]);
  for (int64_t i = 1; i < count; ++i) {
    try {
      threads.emplace_back([&band = bands[i], &work] { band.run(work); });
    } catch (...) {  // no thread to spare: the calling thread does this band too
      leftOver.push_back(&bands[i]);
    }
  }
  for (Band* band : leftOver) band->run(work);
  for (auto& thread : threads) thread.join();
  for (const Band& band : bands) {
    if (band.error) std::rethrow_exception(band.error);
  }
}

bool runPhase(ProgressReport& progress, int64_t units, int workers, const BandWork& work) {
  progress.resetBar();
  for (int64_t tenth = 1; tenth <= 10; ++tenth) {
    runBands(units * (tenth - 1) / 10, units * tenth / 10, workers, work);
    if (!progress.step(static_cast<int32_t>(tenth * 10))) return false;
  }
  return true;
}

}  // namespace halden
