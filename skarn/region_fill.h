// The fill tool's region fill on a working bitmap.
#pragma once

#include <cstdint>

#include "skarn/pixel_grid.h"
#include "skarn/skarn.h"

// Gives the region of the pixel at storage index `pixelIndex` (which must lie in the image) the
// packed colour `colour`, keeping each pixel's fourth byte, and sets `changed` to the inclusive
// rectangle of changed pixels. When the pixel already has the colour nothing changes and the
// rectangle is that pixel alone. May throw std::bad_alloc before touching any pixel.
void fillRegion(WorkingPixels& pixels, int32_t pixelIndex, uint32_t colour, SkarnRect& changed);
