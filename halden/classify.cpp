// Classification of each pixel as stable (close to its smoothed value) or transition.
#include "halden/parallel.h"
#include "halden/shaping_stages.h"

namespace halden {

constexpr int32_t StableDifference = 10;  // colour difference below this: stable

bool classifyPixels(std::span<const uint32_t> input, std::span<const uint32_t> smoothed, Grid grid,
                    std::span<uint32_t> working, std::span<uint8_t> stable,
                    ProgressReport& progress, int workers) {
  return runPhase(progress, grid.height, workers, [&](int64_t from, int64_t to) {
    for (int64_t i = from * grid.width; i < to * grid.width; ++i) {
      const bool near = colourDifference(input[i], smoothed[i]) < StableDifference;
      working[i] = (near ? smoothed[i] : input[i]) & ColourMask;
      stable[i] = near ? 1 : 0;
    }
  });
}

}  // namespace halden
