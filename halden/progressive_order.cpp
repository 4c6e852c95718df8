// Progressive order: repeatedly the closest pair among the first k + 1 entries gives up its
// lighter member (never the background at 0), which moves to position k.
#include <algorithm>
#include <cstdint>

#include "halden/colour.h"
#include "halden/palette_stages.h"

namespace halden {
namespace {

struct Pair {
  size_t first = 0;
  size_t second = 0;
};

// The first pair (first ascending, then second) with the strictly smallest distance.
Pair closestPair(std::span<const uint32_t> colours, size_t last) {
  Pair best;
  int32_t bestDistance = INT32_MAX;
  for (size_t i = 0; i < last; ++i) {
    for (size_t j = i + 1; j <= last; ++j) {
      const int32_t distance = paletteDistance(colours[i], colours[j]);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = {i, j};
      }
    }
  }
  return best;
}

// Moves values[from] to position `to`, the values between moving up by one.
template <typename Range>
void moveTo(Range&& values, size_t from, size_t to) {
  std::rotate(values.begin() + from, values.begin() + from + 1, values.begin() + to + 1);
}

}  // namespace

void orderProgressively(std::span<uint32_t> colours, std::vector<int64_t> weights) {
  if (colours.size() < 3) return;
  for (size_t k = colours.size() - 1; k >= 2; --k) {
    const Pair pair = closestPair(colours, k);
    size_t absorbed = pair.second;
    if (weights[pair.first] < weights[pair.second] && pair.first != 0) {
      absorbed = pair.first;
      weights[pair.second] += weights[pair.first];
    } else {
      weights[pair.first] += weights[pair.second];
    }
    moveTo(colours, absorbed, k);
    moveTo(weights, absorbed, k);
  }
}

}  // namespace halden
