// The nearest-colour distance: blue weighs 2, green 4, red 3; the fourth byte is ignored.
#include <gtest/gtest.h>

#include "dib_test_util.h"

// The distance is the square root of the weighted squared channel differences, truncated: pure
// blue 255 gives 2 * 255 = 510. Each case is also checked reversed, to confirm the distance is
// symmetric.
TEST(ColourDistance, WeightsAndTruncation) {
  struct Case {
    uint32_t a, b;
    int32_t distance;
  };
  const Case cases[] = {
      {Bgr(12, 34, 56), Bgr(12, 34, 56), 0},
      {Bgr(255, 0, 0), Bgr(0, 0, 0), 510},
      {Bgr(0, 255, 0), Bgr(0, 0, 0), 1020},
      {Bgr(0, 0, 0), Bgr(0, 0, 255), 765},
      {Bgr(1, 1, 1), Bgr(0, 0, 0), 5},  // sqrt(4 + 16 + 9) = 5.385 truncated
      {Bgr(0, 0, 0, 200), Bgr(0, 0, 0, 0), 0},
      {Bgr(255, 255, 255), Bgr(0, 0, 0), 1373},  // sqrt(510^2 + 1020^2 + 765^2) = 1373.2
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColourDistance(Quad(c.a), Quad(c.b)), c.distance) << std::hex << c.a << " " << c.b;
    EXPECT_EQ(ColourDistance(Quad(c.b), Quad(c.a)), c.distance);
  }
}
