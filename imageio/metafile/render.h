// Plays a parsed metafile onto white so that its frame fills a bitmap of the given size.
#pragma once

#include <cstdint>

#include "imageio/metafile/metafile_source.h"

namespace metafile {

// Renders into `bottomUpPixels` (width × height pixels, blue, green, red, 0; rows bottom-up).
// False when the drawing surface cannot be made.
bool RenderToPixels(const Metafile& metafile, int32_t width, int32_t height, uint32_t* bottomUpPixels);

}  // namespace metafile
