// The shaping filter: flattens near-uniform areas to their local mean and recolours the pixels
// along colour transitions with the mean of the uniform area they reach without crossing an edge.
#pragma once

#include <cstdint>

#include "halden/progress.h"

namespace halden {

// Side of the square smoothing window; smaller images are refused.
constexpr int32_t SmoothingWindow = 7;

// Filters `pixels` (width x height, 4 bytes each) in place with radius 3; byte 3 of each pixel
// becomes 1 for a stable pixel and 0 for a recoloured one. False (image unchanged) for an image
// smaller than the smoothing window and on a cancel before recolouring; a cancel during
// recolouring keeps the rows already done and also returns false.
// Throws std::bad_alloc, leaving the image unchanged, when the working buffers do not fit.
bool shapeImage(uint32_t* pixels, int32_t width, int32_t height, int32_t sensitivity,
                ProgressReport& progress, int workers);

}  // namespace halden
