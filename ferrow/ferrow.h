// libferrow: PNG reading into a 32-bit working image and 8-bit paletted PNG writing.
#pragma once

#include <cstdint>

#include "platform/dib_section.h"
#include "platform/export.h"

// Loads a PNG into a new 32-bit working image owned by the caller. *pixelCount comes back as
// width x height; when it is -1 on entry only the size is read and no bitmap is made.
DORN_EXPORT bool png_loadPngFile(HBITMAP* bitmap, int32_t* width, int32_t* height,
                                 void** pixels, const char* path, int32_t* pixelCount);
// Writes the working image as an 8-bit paletted PNG with the first colourCount palette entries.
DORN_EXPORT bool png_savePngFilePaletted(const char* path, HBITMAP bitmap,
                                         const RgbQuad* palette, int32_t colourCount);
// Why the last call on this thread failed ("" after a success).
DORN_EXPORT const char* ferrow_lastError(void);
