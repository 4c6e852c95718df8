// libhalden: raster preprocessing on 32-bit pixel buffers (blue, green, red, unused; rows
// bottom-up): shaping filter, palette building and colour mapping.
#pragma once

#include <cstdint>

#include "platform/dib_section.h"
#include "platform/export.h"

// Shaping filter in place. `ignored` is not used; only the low byte of showProgress counts.
DORN_EXPORT bool fxrt(uint32_t* pixels, int32_t width, int32_t height, int32_t ignored,
                      int32_t sensitivity, int32_t showProgress);
DORN_EXPORT bool fxrth(HBITMAP bitmap, int32_t sensitivity, int32_t showProgress);

// Palette building into room for 256 colours; returns the colour count (0 on failure/cancel).
DORN_EXPORT uint8_t pk(uint32_t* palette, int32_t mergeDistance, const uint32_t* pixels,
                       int32_t width, int32_t height, int32_t showProgress);
DORN_EXPORT uint8_t pkh(uint32_t* palette, int32_t mergeDistance, HBITMAP bitmap,
                        int32_t order);

// Colour mapping of every pixel to the nearest of the first `count` palette colours.
DORN_EXPORT bool cr(uint32_t* pixels, int32_t pixelCount, const uint32_t* palette,
                    int32_t count);
DORN_EXPORT bool crh(HBITMAP bitmap, const uint32_t* palette, int32_t count);

// Progress reporting. The library shows no window of its own: while a call with showProgress
// runs it reports to the sink the host installed (none: nothing shown, nothing cancelled).
struct HaldenProgressSink {
  void* context;
  void (*open)(void* context, const char* title);
  void (*step)(void* context, int32_t position, int32_t range);
  bool (*cancelRequested)(void* context);
  void (*close)(void* context);
};
// Installs a copy of *sink, or removes the sink when null.
DORN_EXPORT void halden_setProgressSink(const HaldenProgressSink* sink);
