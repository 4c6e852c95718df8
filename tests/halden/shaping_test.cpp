// The shaping filter through fxrt: flat areas kept, sharp edges kept, blurred edges resolved to
// the flat colours on either side, the recolouring mean, and images too small to filter.
#include <gtest/gtest.h>

#include <cstdlib>

#include "halden/halden.h"
#include "tests/halden/images.h"

namespace {

using halden_test::colourOf;
using halden_test::Image;
using halden_test::rgb;
using halden_test::spareOf;

bool shape(Image& image, int32_t sensitivity = 600) {
  return fxrt(image.pixels.data(), image.width, image.height, 0, sensitivity, 0);
}

int32_t difference(uint32_t a, uint32_t b) {
  int32_t sum = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    sum += std::abs(static_cast<int32_t>((a >> shift) & 0xFF) -
                    static_cast<int32_t>((b >> shift) & 0xFF));
  }
  return sum;
}

TEST(ShapingFilter, UniformImageKeepsItsColourAndIsAllStable) {
  Image image(12, 9, rgb(90, 140, 200) | 0x55000000);
  ASSERT_TRUE(shape(image));
  for (uint32_t pixel : image.pixels) {
    EXPECT_EQ(colourOf(pixel), rgb(90, 140, 200));
    EXPECT_EQ(spareOf(pixel), 1u);
  }
}

TEST(ShapingFilter, SharpEdgesBetweenFlatColoursStayInPlace) {
  const uint32_t outside = rgb(230, 220, 40), inside = rgb(20, 40, 160);
  Image image(30, 24, outside);
  image.fill(9, 7, 21, 16, inside);
  const Image original = image;
  ASSERT_TRUE(shape(image));
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    ASSERT_EQ(colourOf(image.pixels[i]), original.pixels[i]) << "pixel " << i;
  }
}

TEST(ShapingFilter, BlurredEdgeBecomesTheTwoFlatColours) {
  const uint32_t left = rgb(200, 40, 40), right = rgb(30, 60, 220);
  Image image(24, 12, left);
  image.fill(12, 0, 24, 12, right);
  image.fill(10, 0, 11, 12, rgb(179, 43, 63));  // a three-pixel ramp from left to right
  image.fill(11, 0, 12, 12, rgb(136, 48, 108));
  image.fill(12, 0, 13, 12, rgb(94, 53, 153));
  ASSERT_TRUE(shape(image));
  // A ramp pixel's own colour is part of its mean, so it lands near (colour difference at most
  // 30, down from up to 140) rather than exactly on the flat colour of its side.
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      const uint32_t pixel = colourOf(image.at(x, y));
      const uint32_t expected = x <= 11 ? left : right;
      EXPECT_LE(difference(pixel, expected), 30) << x << "," << y;
    }
  }
}

// A grey image with one bright pixel: the filter recolours the bright pixel with the mean of the
// window pixels its flood reaches, counting the pixel itself twice when it is a candidate too.
TEST(ShapingFilter, RecolouringTakesTheFloodMean) {
  struct Case {
    const char* what;
    int32_t dot;  // the dot sits at (dot, dot)
    int32_t sensitivity;
    uint32_t expected;
  };
  const Case cases[] = {
      // All 49 window pixels qualify, the dot among them: (48 x 100 + 2 x 250) / 50.
      {"whole window, dot counted twice", 5, 1000000, 106},
      // Clipped 4 x 4 window at the corner: (15 x 100 + 2 x 250) / 17.
      {"corner window, dot counted twice", 0, 1000000, 117},
      // The dot's own edge is above the threshold: it is only the start, (15 x 100 + 250) / 16.
      {"corner window, dot only the start", 0, 0, 109},
  };
  for (const Case& c : cases) {
    Image image(11, 11, rgb(100, 100, 100));
    image.at(c.dot, c.dot) = rgb(250, 250, 250);
    ASSERT_TRUE(shape(image, c.sensitivity)) << c.what;
    EXPECT_EQ(image.at(c.dot, c.dot), rgb(c.expected, c.expected, c.expected)) << c.what;
  }
}

TEST(ShapingFilter, ImagesSmallerThanTheWindowAreLeftAlone) {
  for (auto [width, height] : {std::pair{4, 20}, {20, 4}, {5, 20}, {20, 6}, {6, 6}}) {
    Image image = halden_test::photoLike(width, height);
    const Image original = image;
    EXPECT_FALSE(shape(image)) << width << " x " << height;
    EXPECT_EQ(image.pixels, original.pixels) << width << " x " << height;
  }
  Image smallest = halden_test::photoLike(7, 7);
  EXPECT_TRUE(shape(smallest));
}

}  // namespace
