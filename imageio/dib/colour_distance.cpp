// The palette panel's nearest-colour distance: weighted Euclidean over the first three bytes.
#include "imageio/dib/dib_toolkit.h"

#include <cmath>
#include <cstdlib>

int32_t ColourDistance(RgbQuad a, RgbQuad b) {
  const int d0 = 2 * std::abs(int{a.blue} - int{b.blue});
  const int d1 = 4 * std::abs(int{a.green} - int{b.green});
  const int d2 = 3 * std::abs(int{a.red} - int{b.red});
  return static_cast<int32_t>(std::sqrt(static_cast<double>(d0 * d0 + d1 * d1 + d2 * d2)));
}
