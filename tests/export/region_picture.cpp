// The render-check picture and its colour probes.
#include "region_picture.h"

#include <gtest/gtest.h>

// Rectangles are in picture pixels from the top left; the green one is a child of the blue one,
// and Flip runs once after all are added.
RegionPicture::RegionPicture() {
  PwCtree* ground = tree.AddRectangle(tree.Root(), Rgb(255, 255, 255), 0, 0, 40, 30);
  tree.AddRectangle(ground, Rgb(220, 0, 0), 2, 2, 14, 12);
  PwCtree* blue = tree.AddRectangle(ground, Rgb(0, 0, 200), 18, 4, 38, 26);
  tree.AddRectangle(blue, Rgb(0, 160, 0), 24, 10, 32, 20);
  tree.AddRectangle(ground, Rgb(230, 210, 0), 3, 17, 13, 27);
  tree.Flip();
}

// Scales a probe from the 40 × 30 picture to the render: probe (8, 7) on a 400 × 300 render reads
// pixel (80, 70).
const uint8_t* PixelAt(const Raster& render, const RegionPicture::Probe& probe) {
  return render.At(int(probe.x / RegionPicture::Width * render.width),
                   int(probe.y / RegionPicture::Height * render.height));
}

void ExpectRegionColours(const Raster& render) {
  // Stops before the proportion check divides by a zero width.
  ASSERT_GT(render.width, 0);
  EXPECT_NEAR(double(render.height) / render.width,
              double(RegionPicture::Height) / RegionPicture::Width, 0.05);
  for (const auto& probe : RegionPicture::Probes) {
    SCOPED_TRACE(std::to_string(probe.x) + ", " + std::to_string(probe.y));
    const uint8_t* pixel = PixelAt(render, probe);
    // Each channel may be off by up to 2.
    EXPECT_NEAR(pixel[0], probe.red, 2);
    EXPECT_NEAR(pixel[1], probe.green, 2);
    EXPECT_NEAR(pixel[2], probe.blue, 2);
  }
}
