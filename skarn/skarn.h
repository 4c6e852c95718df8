// libskarn: cleanup of a reduced-colour image, outline extraction and the fill tool's region fill.
#pragma once

#include <cstdint>

#include "outline/pwctree.h"
#include "platform/dib_section.h"
#include "platform/export.h"

// Opaque state kept between cleanup and outline extraction.
typedef struct SkarnState* SkarnHandle;

// Inclusive rectangle of changed pixels: columns left..right, storage rows bottom..top
// (row 0 is the bottom row of the image).
struct SkarnRect {
  int32_t left;
  int32_t bottom;
  int32_t right;
  int32_t top;
};

// Cleans the 32-bit working bitmap in place (when changeImage) and replaces *handle by a new
// state for outline extraction. With (0, 0, false) no pixel changes.
DORN_EXPORT bool dtclup(SkarnHandle* handle, HBITMAP bitmap, int32_t speckleSize,
                        int32_t colourDistance, bool changeImage);
// A new stage-1 outline tree (root, regions, their holes), owned by the caller; null on failure.
DORN_EXPORT PwCtree* skarn_createOutlines(SkarnHandle handle, bool outlines, void* device);
// Releases a handle; null is ignored.
DORN_EXPORT void dtDM(SkarnHandle handle);
// Fills the region of the pixel at storage index pixelIndex with colour (blue, green, red, 0).
DORN_EXPORT bool dtfR(HBITMAP bitmap, int32_t pixelIndex, RgbQuad colour, SkarnRect* changed);
