// The stages of the shaping filter, in the order the driver runs them. Each works on whole
// buffers of width x height pixels; those that take `workers` split the rows across threads
// with the same result for any thread count.
#pragma once

#include <cstdint>
#include <span>

#include "halden/colour.h"
#include "halden/progress.h"

namespace halden {

struct Grid {
  int32_t width = 0;
  int32_t height = 0;
  int64_t count() const { return int64_t{width} * height; }
  int64_t index(int64_t x, int64_t y) const { return y * width + x; }
};

// Colour distance used by the shaping filter is Euclidean; these compare its square, which is
// exact for "the truncated distance is below 10".
constexpr int32_t NearDistanceSquared = 100;
inline int32_t squaredDistance(uint32_t a, uint32_t b) {
  const int32_t blue = blueOf(a) - blueOf(b);
  const int32_t green = greenOf(a) - greenOf(b);
  const int32_t red = redOf(a) - redOf(b);
  return blue * blue + green * green + red * red;
}
// |blue diff| + |green diff| + |red diff|.
inline int32_t colourDifference(uint32_t a, uint32_t b) {
  return std::abs(blueOf(a) - blueOf(b)) + std::abs(greenOf(a) - greenOf(b)) +
         std::abs(redOf(a) - redOf(b));
}

// 7 x 7 box mean of each colour byte (horizontal then vertical moving average, integer
// division by 7 in each), border pixels copying the nearest computed one. False on cancel.
bool smoothImage(std::span<const uint32_t> input, Grid grid, std::span<uint32_t> smoothed,
                 ProgressReport& progress, int workers);

// A pixel within colour difference 10 of its smoothed value is stable and takes that value;
// the others keep their input colour. False on cancel.
bool classifyPixels(std::span<const uint32_t> input, std::span<const uint32_t> smoothed, Grid grid,
                    std::span<uint32_t> working, std::span<uint8_t> stable,
                    ProgressReport& progress, int workers);

// Every interior unstable pixel makes its 8 neighbours unstable (one pass, no spreading).
void erodeStableAreas(Grid grid, std::span<uint8_t> stable, int workers);

// Edge strength of every unstable pixel from 5 x 5 gradient kernels on the working colours
// (border pixels repeated outwards); 0 for stable pixels.
void computeEdgeMap(std::span<const uint32_t> working, std::span<const uint8_t> stable, Grid grid,
                    std::span<int32_t> edges, int workers);

// An unstable pixel near (Euclidean distance below 10) all three other pixels of one of its
// 2 x 2 blocks becomes stable.
void growStableAreas(std::span<const uint32_t> working, Grid grid, std::span<uint8_t> stable,
                     int workers);

// Gives every unstable pixel the mean input colour of the low-edge pixels its 7 x 7 window
// floods to from it. False on cancel; the rows finished before it keep their new colours.
bool recolourTransitions(std::span<const uint32_t> input, std::span<const int32_t> edges,
                         std::span<const uint8_t> stable, Grid grid, int32_t sensitivity,
                         std::span<uint32_t> working, ProgressReport& progress, int workers);

}  // namespace halden
