// The shaping filter's driver: smoothing, classification, erosion, edge map, growing and
// recolouring on working copies, then one copy back into the caller's buffer.
#include "halden/shaping.h"

#include <vector>

#include "halden/parallel.h"
#include "halden/shaping_stages.h"

namespace halden {
namespace {

constexpr uint32_t StableMark = uint32_t{1} << 24;  // byte 3 = 1

// The caller's buffer is written only here, after every stage has run, so a cancel or a
// std::bad_alloc in an earlier stage leaves the image unchanged.
void copyBack(std::span<const uint32_t> working, std::span<const uint8_t> stable, uint32_t* pixels,
              int64_t count) {
  for (int64_t i = 0; i < count; ++i) {
    pixels[i] = working[i] | (stable[i] ? StableMark : 0);
  }
}

}  // namespace

bool shapeImage(uint32_t* pixels, int32_t width, int32_t height, int32_t sensitivity,
                ProgressReport& progress, int workers) {
  // The 7 x 7 smoothing window needs at least 7 columns and 7 rows to compute any pixel.
  if (width < SmoothingWindow || height < SmoothingWindow) return false;
  const Grid grid{width, height};
  const auto count = static_cast<size_t>(grid.count());
  const std::span<const uint32_t> input(pixels, count);
  std::vector<uint32_t> smoothed(count), working(count);
  std::vector<uint8_t> stable(count);
  std::vector<int32_t> edges(count);

  if (!smoothImage(input, grid, smoothed, progress, workers)) return false;
  if (!classifyPixels(input, smoothed, grid, working, stable, progress, workers)) return false;
  // The edge map is taken from the eroded mask before growing, so pixels that growing makes stable
  // keep their edge strengths for the recolouring floods.
  erodeStableAreas(grid, stable, workers);
  computeEdgeMap(working, stable, grid, edges, workers);
  growStableAreas(working, grid, stable, workers);
  // The result is copied back even after a cancel here, so the rows already recoloured are kept
  // while false is still returned.
  const bool finished =
      recolourTransitions(input, edges, stable, grid, sensitivity, working, progress, workers);
  copyBack(working, stable, pixels, grid.count());
  return finished;
}

}  // namespace halden
