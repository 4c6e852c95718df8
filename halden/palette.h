// Palette building: up to 255 dominant colours of an image, the background colour first.
#pragma once

#include <cstdint>

#include "halden/progress.h"

namespace halden {

// Largest palette built: the count is returned in one byte.
constexpr int32_t MaxPaletteColours = 255;

// Writes the colours (spare byte 0) to `palette` and returns their count; 0, with the palette
// untouched, when the image has no cluster heavy enough or the user cancelled. With `progressive`
// set every prefix of the palette is the palette merged down to that size.
// Throws std::bad_alloc when the working tables do not fit.
int32_t buildPalette(uint32_t* palette, int32_t mergeDistance, const uint32_t* pixels,
                     int32_t width, int32_t height, bool progressive, ProgressReport& progress,
                     int workers);

}  // namespace halden
