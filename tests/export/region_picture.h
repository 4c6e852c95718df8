// A small picture of coloured regions for the render checks: a white ground holding a red
// region, a blue one with a green hole and a yellow one, with the colour each region's centre
// must show when an independent program renders a written file.
#pragma once

#include "test_support.h"

struct RegionPicture {
  static constexpr int Width = 40;
  static constexpr int Height = 30;
  TestTree tree{Width, Height};
  RegionPicture();

  struct Probe {
    double x, y;  // pixels from the top left
    int red, green, blue;
  };
  static constexpr Probe Probes[] = {{8, 7, 220, 0, 0},    {20.5, 6.5, 0, 0, 200},
                                     {28, 15, 0, 160, 0},  {8, 22, 230, 210, 0},
                                     {16, 28, 255, 255, 255}};
};

// The rendered pixel at a probe's place, the render scaled to the picture.
const uint8_t* PixelAt(const Raster& render, const RegionPicture::Probe& probe);
// Checks the render's proportions and the colour at every region centre.
void ExpectRegionColours(const Raster& render);
